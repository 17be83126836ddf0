#pragma once
// The category tree of the parts database: category rows joined by their
// parent/child relation rows, with name lookups, the id conditions over a
// category and everything below it, and the indented lines of the category
// list box.
//
// A category may sit under two parents; the tree owns every node once and
// the child lists only point at them. Relation rows that would make a node
// its own ancestor are skipped, so every walk ends.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Filter.h"

class CCategoryName;
class CCategoryRelation;

class CCategoryNode {
public:
    CCategoryNode(int32_t id, std::string name, bool category, bool open);

    int32_t GetId() const { return m_id; }
    const std::string& GetName() const { return m_name; }
    bool IsCategory() const { return m_category; }
    bool IsOpen() const { return m_open; }
    void SetOpen(bool open) { m_open = open; }
    bool IsLoaded() const { return m_loaded; }
    void SetLoaded(bool loaded) { m_loaded = loaded; }
    CCategoryNode* GetParent() const { return m_parent; }
    const std::vector<CCategoryNode*>& GetChildren() const { return m_children; }

    // The first direct child of that name, without regard to case.
    CCategoryNode* FindChild(std::string_view name) const;
    // "(column = id)" and, for every node below in pre-order, " OR " and its
    // own condition.
    std::string BuildIdFilter(std::string_view column) const;
    // The same condition for a recordset: the ids of this node and all
    // below, each once, as bound values.
    Filter BuildIdCondition(std::string_view column) const;
    // The ids of this node and all below, each once, in pre-order.
    std::vector<int32_t> CollectIds() const;
    // Every category node below (CollectCategories) or directly below
    // (CollectChildCategories), by name.
    void CollectCategories(std::map<std::string, CCategoryNode*>& found) const;
    void CollectChildCategories(std::map<std::string, CCategoryNode*>& found) const;
    // True when `node` is this node or lies below it.
    bool Reaches(const CCategoryNode* node) const;

private:
    friend class CCategoryTree;

    int32_t m_id;
    std::string m_name;
    bool m_open;
    bool m_loaded = false;
    bool m_category;
    CCategoryNode* m_parent = nullptr;
    std::vector<CCategoryNode*> m_children;
};

class CCategoryTree {
public:
    // Links to the recordsets the tree is built from (not owned).
    CCategoryTree(CCategoryName& categories, CCategoryRelation& relations);
    ~CCategoryTree();
    CCategoryTree(const CCategoryTree&) = delete;
    CCategoryTree& operator=(const CCategoryTree&) = delete;

    // Builds the tree under the category named `rootName`; one of that name
    // is made (id -1) when the table has none. Database failures are
    // thrown to the caller.
    void Build(std::string_view rootName);
    CCategoryNode* GetRoot() const { return m_root; }
    // Depth first, the root itself first, without regard to case.
    CCategoryNode* FindByName(std::string_view name) const;
    // The lines of the category list box: a marker (" " no children, "-"
    // open, "+" closed) and the name, indented by one tab per level below
    // the root; only category nodes, and only below open ones.
    std::vector<std::string> FillListBox() const;
    // The nodes the tree holds.
    size_t GetNodeCount() const { return m_nodes.size(); }

private:
    void AttachOrphans(const std::vector<CCategoryNode*>& allNodes);
    void DiscardUnreachable();

    CCategoryName& m_categories;
    CCategoryRelation& m_relations;
    std::vector<std::unique_ptr<CCategoryNode>> m_nodes;  // every node, once
    CCategoryNode* m_root = nullptr;
};

// The category name a chosen list-box line stands for: leading blanks and
// tabs removed, then one leading "+" or "-".
std::string CategoryNameFromLine(std::string_view line);
