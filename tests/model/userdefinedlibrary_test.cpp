/*
 * Exercises a field library that keeps insertion order while also finding fields by UUID and by
 * name. Both keys must be unique, so an insert that clashes on either is refused and changes
 * nothing. Erasing and clearing have to keep the sequence and both lookups in step, which is why
 * the tests query all three after a change. Equality covers the whole sequence, including each
 * field's type.
 */
#include "model/userdefinedlibrary.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Flattens the library to its names in iteration order, so one comparison checks content, order
// and size.
std::vector<std::string> names(UserDefinedFieldLibrary const& library)
{
    std::vector<std::string> result;
    for (auto const& field : library)
        result.push_back(field.name());
    return result;
}

TEST(UserDefinedFieldLibraryTest, RefusesASecondFieldWithTheSameUuidOrName)
{
    UserDefinedField const reviewer("Reviewer", UserDefinedType::Text);
    UserDefinedField sameUuid("Budget", UserDefinedType::Currency);
    // Now only the UUID clashes; sameName below is the opposite case, with a random id of its own
    // but a name already taken.
    sameUuid.setId(reviewer.id());
    UserDefinedField const sameName("Reviewer", UserDefinedType::Date);

    UserDefinedFieldLibrary library;
    EXPECT_TRUE(library.insert(reviewer));
    EXPECT_FALSE(library.insert(sameUuid));
    EXPECT_FALSE(library.insert(sameName));
    EXPECT_FALSE(library.insert(reviewer));
    EXPECT_EQ(library.size(), 1u);
    // A refused insert must leave no trace in either lookup: neither the new name of sameUuid nor
    // the new id of sameName may be found.
    EXPECT_FALSE(library.hasName("Budget"));
    EXPECT_FALSE(library.hasId(sameName.id()));
    ASSERT_NE(library.findByName("Reviewer"), nullptr);
    EXPECT_EQ(library.findByName("Reviewer")->type(), UserDefinedType::Text);
}

TEST(UserDefinedFieldLibraryTest, KeepsInsertionOrderAndItsIndexesThroughErase)
{
    UserDefinedField const fields[] = {{"Zone", UserDefinedType::Text},
                                       {"Budget", UserDefinedType::Currency},
                                       {"Review", UserDefinedType::Date},
                                       {"Done", UserDefinedType::Boolean}};
    UserDefinedFieldLibrary library;
    for (auto const& field : fields)
        library.insert(field);
    EXPECT_EQ(names(library), (std::vector<std::string>{"Zone", "Budget", "Review", "Done"}));

    // Erasing from the middle shifts Review from position 2 to 1 and Done from 3 to 2.
    EXPECT_TRUE(library.erase(fields[1].id()));
    EXPECT_FALSE(library.erase(fields[1].id()));
    EXPECT_EQ(names(library), (std::vector<std::string>{"Zone", "Review", "Done"}));
    EXPECT_FALSE(library.hasId(fields[1].id()));
    EXPECT_FALSE(library.hasName("Budget"));
    // Fields after the erased one moved up: their lookups must follow.
    for (std::size_t i : {0u, 2u, 3u}) {
        ASSERT_NE(library.findById(fields[i].id()), nullptr);
        EXPECT_EQ(library.findById(fields[i].id())->name(), fields[i].name());
        ASSERT_NE(library.findByName(fields[i].name()), nullptr);
        EXPECT_EQ(library.findByName(fields[i].name())->id(), fields[i].id());
    }
    // The erased name is free again.
    EXPECT_TRUE(library.insert(UserDefinedField("Budget", UserDefinedType::Number)));
    EXPECT_EQ(names(library), (std::vector<std::string>{"Zone", "Review", "Done", "Budget"}));

    library.clear();
    EXPECT_TRUE(library.empty());
    EXPECT_EQ(library.findById(fields[0].id()), nullptr);
    // Succeeds only if clear() also emptied the lookups, since a leftover id or name would refuse
    // the field.
    EXPECT_TRUE(library.insert(fields[0]));
}

TEST(UserDefinedFieldLibraryTest, EqualityComparesFieldsInOrder)
{
    UserDefinedField const a("A", UserDefinedType::Text);
    UserDefinedField const b("B", UserDefinedType::Number);
    UserDefinedFieldLibrary ab;
    ab.insert(a);
    ab.insert(b);
    UserDefinedFieldLibrary copy = ab;
    EXPECT_TRUE(copy == ab);

    UserDefinedFieldLibrary ba;
    ba.insert(b);
    ba.insert(a);
    EXPECT_FALSE(ba == ab);

    // The copy keeps the UUID and name of b, so the type is the only difference.
    UserDefinedField retyped = b;
    retyped.setType(UserDefinedType::Percent);
    UserDefinedFieldLibrary other;
    other.insert(a);
    other.insert(retyped);
    EXPECT_FALSE(other == ab);

    UserDefinedFieldLibrary shorter;
    shorter.insert(a);
    // The shorter library is a prefix of the other, so comparing just its own elements would
    // wrongly report equality.
    EXPECT_FALSE(shorter == ab);
}

} // namespace
