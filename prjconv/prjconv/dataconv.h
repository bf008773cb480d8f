// Money texts through the standard money facets, punctuated by the project's currency settings.
#pragma once

#include <locale>
#include <string>

namespace mpp {

class project_moneypunct : public std::moneypunct<char, false> {
public:
    project_moneypunct(const std::string& symbol, int position, int fracDigits, const std::string& thousands,
                       const std::string& decimal);

    std::string currency_symbol;
    int position;
    int frac_digits;
    std::string thousands_separator;
    std::string decimal_separator;

protected:
    char do_decimal_point() const override;
    char do_thousands_sep() const override;
    std::string do_grouping() const override;
    std::string do_curr_symbol() const override;
    std::string do_positive_sign() const override;
    std::string do_negative_sign() const override;
    int do_frac_digits() const override;
    pattern do_pos_format() const override;
    pattern do_neg_format() const override;

private:
    pattern layout() const;
};

// Amount in ten-thousandths to text.
std::string curtow(long long amount, const std::locale& locale);
// Text to amount in ten-thousandths; throws std::invalid_argument("invalid currency value").
long long wtocur(const std::string& text, const std::locale& locale);

} // namespace mpp
