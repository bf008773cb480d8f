/*
 * Checks lookups that take a current and an older name for the same XML attribute or element and
 * fall back to the older one. The fixture parses a small document before each test, and the
 * element lookups are told apart by the id values of its children. A null element or text is valid
 * input and gives null or false.
 */
#include "projectfile/xmlnames.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace {

class XmlNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_doc.Parse("<e new='1' old='2' only_old='3'>"
                              "<old id='o1'/><new id='n1'/><old id='o2'/><new id='n2'/></e>"),
                  tinyxml2::XML_SUCCESS);
        m_root = m_doc.FirstChildElement("e");
    }

    // Owns all parsed elements, so m_root and the pointers found from it are valid only as long as
    // this document lives.
    tinyxml2::XMLDocument m_doc;
    tinyxml2::XMLElement* m_root = nullptr;
};

TEST_F(XmlNamesTest, AttributesPreferTheCurrentName)
{
    EXPECT_STREQ(firstAttribute(m_root, "new", "old"), "1");
    EXPECT_STREQ(firstAttribute(m_root, "missing", "only_old"), "3");
    EXPECT_EQ(firstAttribute(m_root, "missing", "absent"), nullptr);
    EXPECT_EQ(firstAttribute(nullptr, "new", "old"), nullptr);
}

TEST_F(XmlNamesTest, ElementsPreferTheCurrentNameWhereverItStands)
{
    // The current name wins even though an older-named element comes first.
    tinyxml2::XMLElement* first = firstElement(m_root, "new", "old");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->Attribute("id"), "n1");
    EXPECT_STREQ(firstElement(m_root, "missing", "old")->Attribute("id"), "o1");
    EXPECT_EQ(firstElement(m_root, "missing", "absent"), nullptr);
    EXPECT_EQ(firstElement(static_cast<tinyxml2::XMLElement*>(nullptr), "new", "old"), nullptr);

    // The children stand as o1, n1, o2, n2: going on from n1 skips the older-named o2 and lands on
    // n2.
    EXPECT_STREQ(nextSiblingElement(first, "new", "old")->Attribute("id"), "n2");
    tinyxml2::XMLElement* last = nextSiblingElement(first, "new", "old");
    // No later current name: the next older one, then nothing.
    tinyxml2::XMLElement* o1 = m_root->FirstChildElement("old");
    EXPECT_STREQ(nextSiblingElement(o1, "absent", "old")->Attribute("id"), "o2");
    EXPECT_EQ(nextSiblingElement(last, "new", "old"), nullptr);
}

TEST(IsOneOfTest, ExactTextsOnly)
{
    EXPECT_TRUE(isOneOf("true", "true", "yes"));
    EXPECT_TRUE(isOneOf("yes", "true", "yes"));
    EXPECT_FALSE(isOneOf("TRUE", "true", "yes"));
    EXPECT_FALSE(isOneOf("true ", "true", "yes"));
    EXPECT_FALSE(isOneOf(nullptr, "true", "yes"));
}

} // namespace
