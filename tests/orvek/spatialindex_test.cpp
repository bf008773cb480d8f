#include "liborvek/src/spatialindex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

using Tree = orvek::RTree<int, double, 2, double, 8, 4>;
using Rect = Tree::Rect;
using Node = Tree::Node;

Rect rect(double x0, double y0, double x1, double y1)
{
    return Rect{{x0, y0}, {x1, y1}};
}
Rect point(double x, double y)
{
    return rect(x, y, x, y);
}

std::multiset<int> search(Tree const& tree, Rect const& query)
{
    std::multiset<int> hits;
    int const count = tree.Search(query, [&](int data) { hits.insert(data); });
    EXPECT_EQ(count, static_cast<int>(hits.size()));
    return hits;
}

std::set<int> leafData(Node const* node)
{
    std::set<int> data;
    for (int i = 0; i < node->m_count; ++i)
        data.insert(node->m_branch[i].m_data);
    return data;
}

bool contains(Rect const& outer, Rect const& inner)
{
    return outer.m_min[0] <= inner.m_min[0] && outer.m_min[1] <= inner.m_min[1] &&
           outer.m_max[0] >= inner.m_max[0] && outer.m_max[1] >= inner.m_max[1];
}

// Every node but the root holds 4 to 8 entries, levels drop by one per step, and an entry's rectangle covers
// everything below it. Returns the number of data entries.
int checkNode(Node const* node, bool isRoot)
{
    EXPECT_LE(node->m_count, 8);
    if (!isRoot) {
        EXPECT_GE(node->m_count, 4);
    } else if (node->IsInternalNode()) {
        EXPECT_GE(node->m_count, 2);
    }
    if (node->IsLeaf())
        return node->m_count;
    int data = 0;
    for (int i = 0; i < node->m_count; ++i) {
        Node const* child = node->m_branch[i].m_child;
        EXPECT_EQ(child->m_level, node->m_level - 1);
        for (int j = 0; j < child->m_count; ++j)
            EXPECT_TRUE(contains(node->m_branch[i].m_rect, child->m_branch[j].m_rect));
        data += checkNode(child, false);
    }
    return data;
}

// Unit squares 10 apart in a row, inserted left to right.
void fillRow(Tree& tree, int n)
{
    for (int i = 0; i < n; ++i)
        tree.Insert(rect(10.0 * i, 0, 10.0 * i + 1, 1), i);
}

} // namespace

TEST(SpatialIndexTest, VolumeIsTheBoundingCircleWithTheSinglePrecisionPi)
{
    EXPECT_EQ(Tree::m_unitSphereVolume, 3.1415929794311523);
    EXPECT_EQ(Tree::RectSphericalVolume(rect(4, 4, 4, 4)), 0.0);
    EXPECT_DOUBLE_EQ(Tree::RectSphericalVolume(rect(0, 0, 10, 0)), 25 * 3.1415929794311523);
    EXPECT_DOUBLE_EQ(Tree::RectSphericalVolume(rect(0, 0, 6, 8)), 25 * 3.1415929794311523);
}

TEST(SpatialIndexTest, EdgesAndDegenerateRectanglesAreHit)
{
    Tree tree;
    tree.Insert(rect(0, 0, 10, 10), 1);
    tree.Insert(rect(20, 5, 20, 15), 2);  // no width
    tree.Insert(rect(30, 30, 30, 30), 3); // a point

    EXPECT_EQ(search(tree, point(10, 10)), std::multiset<int>{1});
    EXPECT_EQ(search(tree, point(10, 5)), std::multiset<int>{1});
    EXPECT_EQ(search(tree, point(20, 15)), std::multiset<int>{2});
    EXPECT_EQ(search(tree, point(30, 30)), std::multiset<int>{3});
    EXPECT_TRUE(search(tree, point(10.000001, 10)).empty());
    EXPECT_TRUE(search(tree, point(20.5, 10)).empty());
    // Touching rectangles overlap.
    EXPECT_EQ(search(tree, rect(10, 10, 20, 12)), (std::multiset<int>{1, 2}));
}

TEST(SpatialIndexTest, NaNRectanglesAreRefused)
{
    Tree tree;
    double const nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(tree.Insert(rect(nan, 0, 1, 1), 1));
    EXPECT_TRUE(tree.Insert(rect(0, 0, 1, 1), 2));
    EXPECT_EQ(search(tree, point(0.5, 0.5)), std::multiset<int>{2});
    EXPECT_EQ(search(tree, point(50, 50)), std::multiset<int>{});
}

TEST(SpatialIndexTest, NinthEntrySplitsTheRootIntoTwoLeaves)
{
    Tree tree;
    fillRow(tree, 8);
    EXPECT_TRUE(tree.root()->IsLeaf());
    EXPECT_EQ(tree.root()->m_count, 8);

    tree.Insert(rect(80, 0, 81, 1), 8);
    Node const* root = tree.root();
    ASSERT_EQ(root->m_level, 1);
    ASSERT_EQ(root->m_count, 2);
    Node const* first = root->m_branch[0].m_child;
    Node const* second = root->m_branch[1].m_child;
    EXPECT_EQ(first->m_level, 0);
    EXPECT_EQ(second->m_level, 0);
    EXPECT_EQ(std::min(first->m_count, second->m_count), 4);
    EXPECT_EQ(first->m_count + second->m_count, 9);
    // The two ends waste the most volume together, so they seed the two groups; the old node keeps the
    // first seed's group, and a row splits into its left and right halves.
    std::set<int> const left = leafData(first);
    std::set<int> const right = leafData(second);
    EXPECT_EQ(*left.begin(), 0);
    EXPECT_EQ(*right.rbegin(), 8);
    EXPECT_LT(*left.rbegin(), *right.begin());
    EXPECT_EQ(checkNode(root, true), 9);
}

TEST(SpatialIndexTest, ChoiceOfSubtreePrefersLeastGrowthThenSmallerVolume)
{
    // Two large squares and seven small ones inside them: a large and a small one seed the split, the
    // leaf under branch 0 covers the large squares and the one under branch 1 only the small ones.
    Tree tree;
    tree.Insert(rect(0, 0, 100, 100), 1);
    tree.Insert(rect(0, 0, 100, 100), 2);
    for (int i = 3; i <= 9; ++i)
        tree.Insert(rect(40, 40, 60, 60), i);
    Node const* root = tree.root();
    ASSERT_EQ(root->m_count, 2);
    EXPECT_EQ(leafData(root->m_branch[0].m_child), (std::set<int>{1, 2, 4, 5, 6}));
    EXPECT_EQ(leafData(root->m_branch[1].m_child), (std::set<int>{3, 7, 8, 9}));

    // Inside both covers neither grows: the smaller cover takes the entry.
    tree.Insert(point(50, 50), 100);
    EXPECT_EQ(leafData(tree.root()->m_branch[1].m_child).count(100), 1u);
    // Outside the small cover, the large one grows less.
    tree.Insert(point(10, 10), 101);
    EXPECT_EQ(leafData(tree.root()->m_branch[0].m_child).count(101), 1u);
    EXPECT_EQ(checkNode(tree.root(), true), 11);
}

TEST(SpatialIndexTest, UnderfullLeafDissolvesAndRootShrinksToItsOnlyChild)
{
    Tree tree;
    fillRow(tree, 9);
    Node const* root = tree.root();
    int const smallIndex = root->m_branch[0].m_child->m_count == 4 ? 0 : 1;
    int const victim = *leafData(root->m_branch[smallIndex].m_child).begin();

    EXPECT_FALSE(tree.RemoveRect(rect(10.0 * victim, 0, 10.0 * victim + 1, 1), victim));
    // The three survivors went back into the other leaf, which then stood alone under the root.
    root = tree.root();
    EXPECT_TRUE(root->IsLeaf());
    EXPECT_EQ(root->m_count, 8);
    std::set<int> expected;
    for (int i = 0; i < 9; ++i)
        if (i != victim)
            expected.insert(i);
    EXPECT_EQ(leafData(root), expected);
}

TEST(SpatialIndexTest, RemovalFollowsTheRectangleAndMissesAnEntryStoredElsewhere)
{
    Tree tree;
    fillRow(tree, 9);
    // Entry 0 lives at x 0..1, which this rectangle does not reach on the way down.
    EXPECT_TRUE(tree.RemoveRect(rect(500, 500, 501, 501), 0));
    EXPECT_EQ(search(tree, point(0.5, 0.5)), std::multiset<int>{0});
    EXPECT_EQ(checkNode(tree.root(), true), 9);

    // In a leaf the datum decides, not the rectangle: any rectangle reaching the leaf removes it.
    EXPECT_FALSE(tree.RemoveRect(rect(0.5, 0.5, 0.5, 0.5), 0));
    EXPECT_TRUE(search(tree, point(0.5, 0.5)).empty());
    EXPECT_TRUE(tree.RemoveRect(rect(0, 0, 1, 1), 0));
}

TEST(SpatialIndexTest, SameDatumStoredTwiceIsReportedPerEntryAndRemovedOneAtATime)
{
    Tree tree;
    tree.Insert(rect(0, 0, 10, 10), 7);
    tree.Insert(rect(5, 5, 15, 15), 7);
    EXPECT_EQ(search(tree, point(7, 7)), (std::multiset<int>{7, 7}));
    EXPECT_FALSE(tree.RemoveRect(rect(0, 0, 10, 10), 7));
    EXPECT_EQ(search(tree, point(7, 7)), std::multiset<int>{7});
}

// The tree must answer exactly as a scan over every stored rectangle, through growth, removals that dissolve
// nodes at every level, and re-insertion.
TEST(SpatialIndexTest, MatchesBruteForceOnRandomRectangles)
{
    std::mt19937 random(20261213);
    std::uniform_real_distribution<double> position(0.0, 1000.0);
    std::uniform_real_distribution<double> extent(0.0, 40.0);
    std::uniform_int_distribution<int> coin(0, 9);

    Tree tree;
    std::map<int, Rect> stored;
    int nextId = 0;
    auto randomRect = [&] {
        double const x = position(random);
        double const y = position(random);
        // Some degenerate rectangles (points and lines) and some on a coarse grid, so that ties occur.
        int const kind = coin(random);
        if (kind == 0)
            return rect(x, y, x, y);
        if (kind == 1)
            return rect(std::floor(x / 100) * 100, std::floor(y / 100) * 100, std::floor(x / 100) * 100 + 50,
                        std::floor(y / 100) * 100 + 50);
        return rect(x, y, x + extent(random), y + (kind == 2 ? 0.0 : extent(random)));
    };
    auto compareQueries = [&](int queries) {
        for (int q = 0; q < queries; ++q) {
            Rect query = coin(random) < 7 ? point(position(random), position(random)) : rect(0, 0, 0, 0);
            if (query.m_max[0] == 0 && query.m_min[0] == 0) {
                double const x = position(random);
                double const y = position(random);
                query = rect(x, y, x + 3 * extent(random), y + 3 * extent(random));
            }
            std::multiset<int> expected;
            for (auto const& entry : stored)
                if (Tree::Overlap(entry.second, query))
                    expected.insert(entry.first);
            ASSERT_EQ(search(tree, query), expected);
        }
        // Every stored rectangle finds itself at its corners.
        for (auto const& entry : stored) {
            ASSERT_EQ(search(tree, point(entry.second.m_max[0], entry.second.m_max[1])).count(entry.first),
                      1u);
        }
    };

    for (int i = 0; i < 3000; ++i) {
        Rect const r = randomRect();
        stored[nextId] = r;
        tree.Insert(r, nextId++);
    }
    EXPECT_EQ(checkNode(tree.root(), true), 3000);
    EXPECT_GE(tree.root()->m_level, 3);
    compareQueries(300);

    // Remove two thirds in random order, interleaved with some new insertions.
    std::vector<int> ids;
    for (auto const& entry : stored)
        ids.push_back(entry.first);
    std::shuffle(ids.begin(), ids.end(), random);
    for (std::size_t i = 0; i < 2000; ++i) {
        ASSERT_FALSE(tree.RemoveRect(stored[ids[i]], ids[i]));
        stored.erase(ids[i]);
        if (i % 10 == 0) {
            Rect const r = randomRect();
            stored[nextId] = r;
            tree.Insert(r, nextId++);
        }
    }
    EXPECT_EQ(checkNode(tree.root(), true), static_cast<int>(stored.size()));
    compareQueries(300);

    // Down to nothing: the tree shrinks back to an empty leaf root.
    for (auto const& entry : stored)
        ASSERT_FALSE(tree.RemoveRect(entry.second, entry.first));
    EXPECT_TRUE(tree.root()->IsLeaf());
    EXPECT_EQ(tree.root()->m_count, 0);
}
