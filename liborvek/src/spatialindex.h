// A Guttman R-tree with the quadratic split. The stage keeps one of these over the rectangles of its
// registered actors so that a mouse position becomes the actors under it without walking them all.
#pragma once

#include <cmath>
#include <cstdlib>
#include <utility>

namespace orvek {

class Actor;

// Nodes hold at most TMAXNODES entries inline and, except for the root, at least TMINNODES. Every cost is
// measured with the spherical volume of a rectangle (its bounding circle), not its area: that keeps long thin
// rectangles, which have no area, from all looking equally cheap.
template <class DATATYPE, class ELEMTYPE, int NUMDIMS, class ELEMTYPEREAL = ELEMTYPE, int TMAXNODES = 8,
          int TMINNODES = TMAXNODES / 2>
class RTree {
    static_assert(NUMDIMS == 2, "the volume measure is written for the plane");
    static_assert(TMINNODES > 0 && TMINNODES <= TMAXNODES / 2, "a split must be able to fill both halves");

public:
    struct Node;

    // Minimum corner, then maximum corner; closed on every side.
    struct Rect {
        ELEMTYPE m_min[NUMDIMS];
        ELEMTYPE m_max[NUMDIMS];
    };

    // In an internal node the entry leads to a child node, in a leaf it carries the datum.
    struct Branch {
        Rect m_rect;
        Node* m_child = nullptr;
        DATATYPE m_data{};
    };

    struct Node {
        int m_count = 0;  // entries in use, in slots 0 .. m_count - 1
        int m_level = -1; // 0 for a leaf; a parent is one above its children
        Branch m_branch[TMAXNODES];

        bool IsInternalNode() const { return m_level > 0; }
        bool IsLeaf() const { return m_level == 0; }
    };

    // The single-precision value of 3.141593 widened to double; all stored volumes are in this measure.
    static constexpr ELEMTYPEREAL m_unitSphereVolume = static_cast<ELEMTYPEREAL>(3.141593f);

    RTree() : m_root(AllocNode()) { m_root->m_level = 0; }
    virtual ~RTree() { RemoveAllRec(m_root); }
    RTree(RTree const&) = delete;
    RTree& operator=(RTree const&) = delete;

    // Indexes a datum under a rectangle. A rectangle with a NaN coordinate overlaps everything and would
    // leave the split without a choice, so it is refused: returns false and stores nothing.
    bool Insert(Rect const& rect, DATATYPE const& data)
    {
        if (HasNaN(rect))
            return false;
        Branch branch;
        branch.m_rect = rect;
        branch.m_data = data;
        InsertRect(branch, &m_root, 0);
        return true;
    }

    // Removes the first entry of the datum found under an entry overlapping the rectangle. The descent
    // follows the rectangle, so pass the one the datum was inserted with. Returns true when nothing was
    // removed.
    bool RemoveRect(Rect const& rect, DATATYPE const& data) { return RemoveRect(rect, data, &m_root); }

    // Calls callback(datum) for every stored entry whose rectangle overlaps the query; returns the hit count.
    template <class Callback> int Search(Rect const& query, Callback&& callback) const
    {
        int found = 0;
        Search(m_root, query, found, callback);
        return found;
    }

    Node const* root() const { return m_root; }

    static ELEMTYPEREAL RectSphericalVolume(Rect const& rect)
    {
        ELEMTYPEREAL sumOfSquares = 0;
        for (int d = 0; d < NUMDIMS; ++d) {
            ELEMTYPEREAL const halfExtent =
                (static_cast<ELEMTYPEREAL>(rect.m_max[d]) - static_cast<ELEMTYPEREAL>(rect.m_min[d])) * 0.5;
            sumOfSquares += halfExtent * halfExtent;
        }
        ELEMTYPEREAL const radius = std::sqrt(sumOfSquares);
        return radius * radius * m_unitSphereVolume;
    }

    static Rect CombineRect(Rect const& a, Rect const& b)
    {
        Rect r;
        for (int d = 0; d < NUMDIMS; ++d) {
            r.m_min[d] = a.m_min[d] < b.m_min[d] ? a.m_min[d] : b.m_min[d];
            r.m_max[d] = a.m_max[d] > b.m_max[d] ? a.m_max[d] : b.m_max[d];
        }
        return r;
    }

    // Closed intervals: touching rectangles overlap, and a point overlaps a rectangle holding it on its
    // border.
    static bool Overlap(Rect const& a, Rect const& b)
    {
        for (int d = 0; d < NUMDIMS; ++d) {
            if (a.m_min[d] > b.m_max[d] || b.m_min[d] > a.m_max[d])
                return false;
        }
        return true;
    }

protected:
    struct ListNode {
        ListNode* m_next;
        Node* m_node;
    };

    // The workspace of one split: the full node's entries plus the one that did not fit.
    struct PartitionVars {
        int m_partition[TMAXNODES + 1];
        int m_total;
        int m_minFill;
        int m_taken[TMAXNODES + 1];
        int m_count[2];
        Rect m_cover[2];
        ELEMTYPEREAL m_area[2];
        Branch m_branchBuf[TMAXNODES + 1];
        int m_branchCount;
        Rect m_coverSplit;
        ELEMTYPEREAL m_coverSplitArea;
    };

    static bool HasNaN(Rect const& rect)
    {
        for (int d = 0; d < NUMDIMS; ++d) {
            if (rect.m_min[d] != rect.m_min[d] || rect.m_max[d] != rect.m_max[d])
                return true;
        }
        return false;
    }

    static Node* AllocNode() { return new Node; }
    static void FreeNode(Node* node) { delete node; }

    static Rect NodeCover(Node const* node)
    {
        if (node->m_count == 0)
            return Rect{};
        Rect rect = node->m_branch[0].m_rect;
        for (int i = 1; i < node->m_count; ++i)
            rect = CombineRect(rect, node->m_branch[i].m_rect);
        return rect;
    }

    // Inserts an entry at the given level (0 for data; a node's own level when its entries return after a
    // removal). Returns true when the root was split and the tree grew.
    bool InsertRect(Branch const& branch, Node** root, int level)
    {
        Node* newNode = nullptr;
        if (!InsertRectRec(branch, *root, &newNode, level))
            return false;
        Node* newRoot = AllocNode();
        newRoot->m_level = (*root)->m_level + 1;
        Branch oldRootBranch;
        oldRootBranch.m_rect = NodeCover(*root);
        oldRootBranch.m_child = *root;
        AddBranch(oldRootBranch, newRoot, nullptr);
        Branch newNodeBranch;
        newNodeBranch.m_rect = NodeCover(newNode);
        newNodeBranch.m_child = newNode;
        AddBranch(newNodeBranch, newRoot, nullptr);
        *root = newRoot;
        return true;
    }

    bool InsertRectRec(Branch const& branch, Node* node, Node** newNode, int level)
    {
        if (node->m_level > level) {
            int const index = PickBranch(branch.m_rect, node);
            Branch& chosen = node->m_branch[index];
            Node* otherNode = nullptr;
            if (!InsertRectRec(branch, chosen.m_child, &otherNode, level)) {
                chosen.m_rect = CombineRect(branch.m_rect, chosen.m_rect);
                return false;
            }
            chosen.m_rect = NodeCover(chosen.m_child);
            Branch split;
            split.m_rect = NodeCover(otherNode);
            split.m_child = otherNode;
            return AddBranch(split, node, newNode);
        }
        if (node->m_level == level)
            return AddBranch(branch, node, newNode);
        return false;
    }

    // The entry whose rectangle grows least; the smaller one on equal growth; the earlier one on a full tie.
    static int PickBranch(Rect const& rect, Node const* node)
    {
        int best = 0;
        ELEMTYPEREAL bestIncrease = 0;
        ELEMTYPEREAL bestArea = 0;
        for (int i = 0; i < node->m_count; ++i) {
            ELEMTYPEREAL const area = RectSphericalVolume(node->m_branch[i].m_rect);
            ELEMTYPEREAL const increase =
                RectSphericalVolume(CombineRect(rect, node->m_branch[i].m_rect)) - area;
            if (i == 0 || increase < bestIncrease || (increase == bestIncrease && area < bestArea)) {
                best = i;
                bestIncrease = increase;
                bestArea = area;
            }
        }
        return best;
    }

    // Returns true when the node was full and has been split; the new sibling is handed back in newNode.
    bool AddBranch(Branch const& branch, Node* node, Node** newNode)
    {
        if (node->m_count < TMAXNODES) {
            node->m_branch[node->m_count++] = branch;
            return false;
        }
        SplitNode(node, branch, newNode);
        return true;
    }

    static void DisconnectBranch(Node* node, int index)
    {
        node->m_branch[index] = node->m_branch[node->m_count - 1];
        --node->m_count;
    }

    void SplitNode(Node* node, Branch const& branch, Node** newNode)
    {
        PartitionVars partition;
        GetBranches(node, branch, &partition);
        ChoosePartition(&partition, TMINNODES);
        *newNode = AllocNode();
        (*newNode)->m_level = node->m_level;
        LoadNodes(node, *newNode, &partition);
    }

    static void GetBranches(Node* node, Branch const& branch, PartitionVars* pv)
    {
        for (int i = 0; i < TMAXNODES; ++i)
            pv->m_branchBuf[i] = node->m_branch[i];
        pv->m_branchBuf[TMAXNODES] = branch;
        pv->m_branchCount = TMAXNODES + 1;
        pv->m_coverSplit = pv->m_branchBuf[0].m_rect;
        for (int i = 1; i < TMAXNODES + 1; ++i)
            pv->m_coverSplit = CombineRect(pv->m_coverSplit, pv->m_branchBuf[i].m_rect);
        pv->m_coverSplitArea = RectSphericalVolume(pv->m_coverSplit);
        node->m_count = 0;
    }

    static void InitParVars(PartitionVars* pv, int maxRects, int minFill)
    {
        pv->m_count[0] = pv->m_count[1] = 0;
        pv->m_area[0] = pv->m_area[1] = 0;
        pv->m_total = maxRects;
        pv->m_minFill = minFill;
        for (int i = 0; i < maxRects; ++i) {
            pv->m_taken[i] = 0;
            pv->m_partition[i] = -1;
        }
    }

    static void Classify(int index, int group, PartitionVars* pv)
    {
        pv->m_taken[index] = 1;
        pv->m_partition[index] = group;
        if (pv->m_count[group] == 0)
            pv->m_cover[group] = pv->m_branchBuf[index].m_rect;
        else
            pv->m_cover[group] = CombineRect(pv->m_branchBuf[index].m_rect, pv->m_cover[group]);
        pv->m_area[group] = RectSphericalVolume(pv->m_cover[group]);
        ++pv->m_count[group];
    }

    // The pair that would waste the most volume together starts the two groups; the first such pair wins.
    static void PickSeeds(PartitionVars* pv)
    {
        ELEMTYPEREAL area[TMAXNODES + 1];
        for (int i = 0; i < pv->m_total; ++i)
            area[i] = RectSphericalVolume(pv->m_branchBuf[i].m_rect);
        ELEMTYPEREAL worst = -pv->m_coverSplitArea - 1;
        int seed0 = 0;
        int seed1 = 1;
        for (int i = 0; i < pv->m_total - 1; ++i) {
            for (int j = i + 1; j < pv->m_total; ++j) {
                Rect const combined = CombineRect(pv->m_branchBuf[i].m_rect, pv->m_branchBuf[j].m_rect);
                ELEMTYPEREAL const waste = RectSphericalVolume(combined) - area[i] - area[j];
                if (waste > worst) {
                    worst = waste;
                    seed0 = i;
                    seed1 = j;
                }
            }
        }
        Classify(seed0, 0, pv);
        Classify(seed1, 1, pv);
    }

    static void ChoosePartition(PartitionVars* pv, int minFill)
    {
        InitParVars(pv, pv->m_branchCount, minFill);
        PickSeeds(pv);
        int const limit = pv->m_total - pv->m_minFill;
        while (pv->m_count[0] + pv->m_count[1] < pv->m_total && pv->m_count[0] < limit &&
               pv->m_count[1] < limit) {
            ELEMTYPEREAL biggestDiff = -1;
            int chosen = -1;
            int betterGroup = 0;
            for (int index = 0; index < pv->m_total; ++index) {
                if (pv->m_taken[index])
                    continue;
                Rect const& rect = pv->m_branchBuf[index].m_rect;
                ELEMTYPEREAL const growth0 =
                    RectSphericalVolume(CombineRect(rect, pv->m_cover[0])) - pv->m_area[0];
                ELEMTYPEREAL const growth1 =
                    RectSphericalVolume(CombineRect(rect, pv->m_cover[1])) - pv->m_area[1];
                ELEMTYPEREAL diff = growth1 - growth0;
                int const group = diff >= 0 ? 0 : 1;
                diff = std::abs(diff);
                if (diff > biggestDiff) {
                    biggestDiff = diff;
                    chosen = index;
                    betterGroup = group;
                } else if (diff == biggestDiff && pv->m_count[group] < pv->m_count[betterGroup]) {
                    chosen = index;
                    betterGroup = group;
                }
            }
            if (chosen < 0) {
                // Infinite coordinates can make every growth undefined; take the next entry for the smaller
                // group rather than leave the loop without progress.
                for (int index = 0; index < pv->m_total && chosen < 0; ++index) {
                    if (!pv->m_taken[index])
                        chosen = index;
                }
                betterGroup = pv->m_count[1] < pv->m_count[0] ? 1 : 0;
            }
            Classify(chosen, betterGroup, pv);
        }
        if (pv->m_count[0] + pv->m_count[1] < pv->m_total) {
            int const group = pv->m_count[0] >= limit ? 1 : 0;
            for (int index = 0; index < pv->m_total; ++index) {
                if (!pv->m_taken[index])
                    Classify(index, group, pv);
            }
        }
    }

    static void LoadNodes(Node* nodeA, Node* nodeB, PartitionVars* pv)
    {
        for (int index = 0; index < pv->m_total; ++index) {
            Node* target = pv->m_partition[index] == 0 ? nodeA : nodeB;
            target->m_branch[target->m_count++] = pv->m_branchBuf[index];
        }
    }

    bool RemoveRect(Rect const& rect, DATATYPE const& id, Node** root)
    {
        ListNode* reInsertList = nullptr;
        if (RemoveRectRec(rect, id, *root, &reInsertList))
            return true;
        // Entries of dissolved nodes go back at their node's own level, most recently dissolved first.
        while (reInsertList) {
            Node* node = reInsertList->m_node;
            for (int i = 0; i < node->m_count; ++i)
                InsertRect(node->m_branch[i], root, node->m_level);
            ListNode* cell = reInsertList;
            reInsertList = reInsertList->m_next;
            FreeNode(node);
            delete cell;
        }
        if ((*root)->m_count == 1 && (*root)->IsInternalNode()) {
            Node* child = (*root)->m_branch[0].m_child;
            FreeNode(*root);
            *root = child;
        }
        return false;
    }

    // Returns true when the datum was not found.
    bool RemoveRectRec(Rect const& rect, DATATYPE const& id, Node* node, ListNode** listNode)
    {
        if (node->IsInternalNode()) {
            for (int i = 0; i < node->m_count; ++i) {
                if (!Overlap(rect, node->m_branch[i].m_rect))
                    continue;
                Node* child = node->m_branch[i].m_child;
                if (RemoveRectRec(rect, id, child, listNode))
                    continue;
                if (child->m_count >= TMINNODES) {
                    node->m_branch[i].m_rect = NodeCover(child);
                } else {
                    *listNode = new ListNode{*listNode, child};
                    DisconnectBranch(node, i);
                }
                return false;
            }
            return true;
        }
        for (int i = 0; i < node->m_count; ++i) {
            if (node->m_branch[i].m_data == id) {
                DisconnectBranch(node, i);
                return false;
            }
        }
        return true;
    }

    template <class Callback>
    static bool Search(Node const* node, Rect const& rect, int& foundCount, Callback& callback)
    {
        for (int i = 0; i < node->m_count; ++i) {
            if (!Overlap(rect, node->m_branch[i].m_rect))
                continue;
            if (node->IsInternalNode()) {
                Search(node->m_branch[i].m_child, rect, foundCount, callback);
            } else {
                ++foundCount;
                callback(node->m_branch[i].m_data);
            }
        }
        return true;
    }

    static void RemoveAllRec(Node* node)
    {
        if (node->IsInternalNode()) {
            for (int i = 0; i < node->m_count; ++i)
                RemoveAllRec(node->m_branch[i].m_child);
        }
        FreeNode(node);
    }

private:
    Node* m_root;
};

// The one instantiation the stage keeps: actors are not owned by the index.
using ActorIndex = RTree<Actor*, double, 2, double, 8, 4>;
extern template class RTree<Actor*, double, 2, double, 8, 4>;

} // namespace orvek
