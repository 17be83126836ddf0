/*
 * Turns the category table and its parent/child relation table into a tree of nodes, and answers
 * name lookups, id conditions and list-box lines from it. Build reads the names first, then the
 * relations, then hangs parentless nodes under the root and frees what the root does not reach.
 * The tree's vector owns the nodes; parent and child links are plain pointers that the next Build
 * invalidates. Because a node may sit under two parents, most walks carry a set of the nodes
 * already seen, while the text filter and the list-box lines repeat such a node under each parent.
 */
#include "partsdb/CategoryTree.h"

#include <functional>
#include <set>
#include <unordered_map>

#include "partsdb/PartsDbText.h"
#include "partsdb/PartsRecordsets.h"
#include "platform/NameCompare.h"

namespace {

constexpr std::string_view kRootName = "Root";

// Visits `node` and everything below it once each, in pre-order; stops
// early when `visit` answers false.
bool WalkOnce(const CCategoryNode* node, std::set<const CCategoryNode*>& seen,
              const std::function<bool(const CCategoryNode*)>& visit) {
    // A node met again answers true, since false would end the whole walk and not just this
    // branch.
    if (!seen.insert(node).second) return true;
    if (!visit(node)) return false;
    for (const CCategoryNode* child : node->GetChildren())
        if (!WalkOnce(child, seen, visit)) return false;
    return true;
}

// The start node itself is not entered in `found`, only what lies below it.
void CollectInto(const CCategoryNode* node, bool recurse,
                 std::map<std::string, CCategoryNode*>& found,
                 std::set<const CCategoryNode*>& seen) {
    if (!seen.insert(node).second) return;
    for (CCategoryNode* child : node->GetChildren()) {
        // The map key is the exact name, so of two categories with the same name the one met later
        // replaces the earlier. A child that is no category is left out but still descended into.
        if (child->IsCategory()) found[child->GetName()] = child;
        if (recurse) CollectInto(child, true, found, seen);
    }
}

std::string Marker(const CCategoryNode& node) {
    // All children count here, categories or not, so a node may show "+" and yet have no lines of
    // its own below it when opened.
    if (node.GetChildren().empty()) return " ";
    return node.IsOpen() ? "-" : "+";
}

// There is no seen set here: a category under two parents gets a line under each. The recursion
// ends only because Build refuses relation rows that close a loop.
void AddChildLines(const CCategoryNode& node, const std::string& indent,
                   std::vector<std::string>& lines) {
    for (const CCategoryNode* child : node.GetChildren()) {
        if (!child->IsCategory()) continue;
        lines.push_back(indent + Marker(*child) + child->GetName());
        if (child->IsOpen()) AddChildLines(*child, indent + "\t", lines);
    }
}

}  // namespace

// ---- nodes -----------------------------------------------------------------------------

CCategoryNode::CCategoryNode(int32_t id, std::string name, bool category, bool open)
    : m_id(id), m_name(TrimRight(name)), m_open(open), m_category(category) {}

CCategoryNode* CCategoryNode::FindChild(std::string_view name) const {
    for (CCategoryNode* child : m_children)
        if (SameNameNoCase(child->m_name, name)) return child;
    return nullptr;
}

// The recursion repeats a node that is reached by two paths. Node 3 with children 5 and 8 gives
// "(id = 3) OR (id = 5) OR (id = 8)"; no brackets enclose the whole, so a caller joining it with
// AND must add them.
std::string CCategoryNode::BuildIdFilter(std::string_view column) const {
    std::string text = "(" + std::string(column) + " = " + std::to_string(m_id) + ")";
    for (const CCategoryNode* child : m_children) text += " OR " + child->BuildIdFilter(column);
    return text;
}

std::vector<int32_t> CCategoryNode::CollectIds() const {
    std::vector<int32_t> ids;
    std::set<int32_t> listed;
    std::set<const CCategoryNode*> seen;
    WalkOnce(this, seen, [&](const CCategoryNode* node) {
        // The walk tells nodes apart by address, but two rows may carry the same id, so the ids
        // need a set of their own.
        if (listed.insert(node->m_id).second) ids.push_back(node->m_id);
        return true;
    });
    return ids;
}

Filter CCategoryNode::BuildIdCondition(std::string_view column) const {
    std::vector<FieldValue> values;
    // The list holds at least this node's own id, so the condition is never built from an empty
    // list.
    for (int32_t id : CollectIds()) values.emplace_back(id);
    return Filter::In(column, std::move(values));
}

void CCategoryNode::CollectCategories(std::map<std::string, CCategoryNode*>& found) const {
    std::set<const CCategoryNode*> seen;
    CollectInto(this, true, found, seen);
}

void CCategoryNode::CollectChildCategories(std::map<std::string, CCategoryNode*>& found) const {
    std::set<const CCategoryNode*> seen;
    CollectInto(this, false, found, seen);
}

bool CCategoryNode::Reaches(const CCategoryNode* node) const {
    bool reached = false;
    std::set<const CCategoryNode*> seen;
    WalkOnce(this, seen, [&](const CCategoryNode* n) {
        // Each visit overwrites `reached`, which works because the walk stops at the first match
        // and leaves that answer standing.
        reached = n == node;
        return !reached;
    });
    return reached;
}

// ---- the tree --------------------------------------------------------------------------

CCategoryTree::CCategoryTree(CCategoryName& categories, CCategoryRelation& relations)
    : m_categories(categories), m_relations(relations) {}

CCategoryTree::~CCategoryTree() = default;

void CCategoryTree::Build(std::string_view rootName) {
    // Frees the nodes of an earlier Build, so pointers got from GetRoot or FindByName before this
    // call must not be used after it.
    m_nodes.clear();
    m_root = nullptr;
    std::unordered_map<int32_t, CCategoryNode*> byId;  // the full id: no two collide
    std::vector<CCategoryNode*> allNodes;

    CCategoryName& names = m_categories;
    // A recordset left open is closed and its filter and sort cleared, so that the loop reads the
    // whole table and not an earlier selection.
    if (names.IsOpen()) names.Close();
    names.SetFilter(Filter());
    names.SetSort(Sort());  // table order
    names.Open();
    for (; !names.IsEOF(); names.MoveNext()) {
        // A row without a name gets no node, so relation rows naming its id find nothing in
        // `byId`.
        if (names.m_name.empty()) continue;
        m_nodes.push_back(std::make_unique<CCategoryNode>(
            names.m_id, names.m_name, names.m_bCategory != 0, names.m_bOpen != 0));
        CCategoryNode* node = m_nodes.back().get();
        byId[node->m_id] = node;
        allNodes.push_back(node);
        // When several rows bear the root's name, the last one read becomes the root.
        if (SameNameNoCase(node->m_name, rootName)) m_root = node;
    }
    if (m_root == nullptr) {
        // The made root is in neither `byId` nor `allNodes`: no relation row can reach it, and its
        // children come from AttachOrphans alone.
        m_nodes.push_back(std::make_unique<CCategoryNode>(-1, std::string(rootName), true, false));
        m_root = m_nodes.back().get();
    }

    CCategoryRelation& relations = m_relations;
    if (relations.IsOpen()) relations.Close();
    relations.SetFilter(Filter());
    relations.SetSort(Sort());
    relations.Open();
    for (; !relations.IsEOF(); relations.MoveNext()) {
        const auto child = byId.find(relations.m_childID);
        if (child == byId.end()) continue;
        const auto parent = byId.find(relations.m_parentID);
        if (parent == byId.end()) {
            // With an unknown parent the child counts as top level, which lets AttachOrphans hang
            // it under the root.
            child->second->m_parent = nullptr;
            continue;
        }
        // A row that closes a loop (a node under itself or under one of its
        // own descendants) would make every walk endless.
        if (child->second->Reaches(parent->second)) continue;
        // A child with several parents enters each child list, but m_parent keeps only the last
        // one read.
        parent->second->m_children.push_back(child->second);
        child->second->m_parent = parent->second;
    }

    // Orphans must be attached before the discard, which would otherwise free them; `allNodes`
    // also holds dangling pointers once the discard has run.
    AttachOrphans(allNodes);
    DiscardUnreachable();
    if (names.IsOpen()) names.Close();
    if (relations.IsOpen()) relations.Close();
}

void CCategoryTree::AttachOrphans(const std::vector<CCategoryNode*>& allNodes) {
    const bool rootedAtRoot = SameNameNoCase(m_root->m_name, kRootName);
    for (CCategoryNode* node : allNodes) {
        if (SameNameNoCase(node->m_name, kRootName) || SameNameNoCase(node->m_name, m_root->m_name))
            continue;
        // Children of a "Root" row count as top level too, so a tree built under another name
        // takes them over.
        const bool topLevel =
            node->m_parent == nullptr || SameNameNoCase(node->m_parent->m_name, kRootName);
        if (!topLevel) continue;
        const bool analogOrDigital =
            SameNameNoCase(node->m_name, "Analog") || SameNameNoCase(node->m_name, "Digital");
        // Under another root (the digital one) the top-level Analog and
        // Digital nodes stay out: they are left unreachable and freed.
        if (!rootedAtRoot && analogOrDigital) continue;
        // Keeps children the root already has from being listed twice. It goes by name, so a
        // second top-level node of the same name is not attached either.
        if (m_root->FindChild(node->m_name) != nullptr) continue;
        // A node that lies above the root would close a loop if it were put below it.
        if (node->Reaches(m_root)) continue;
        m_root->m_children.push_back(node);
        node->m_parent = m_root;
    }
}

void CCategoryTree::DiscardUnreachable() {
    std::set<const CCategoryNode*> reachable;
    WalkOnce(m_root, reachable, [](const CCategoryNode*) { return true; });
    // A node kept under two parents may still link back to one being
    // freed: it takes a kept parent instead.
    for (const CCategoryNode* node : reachable) {
        for (CCategoryNode* child : node->m_children) {
            if (child->m_parent != nullptr && reachable.count(child->m_parent) == 0) {
                child->m_parent = const_cast<CCategoryNode*>(node);
            }
        }
    }
    // The root is in no kept child list, as that would be a loop, so the pass above cannot mend
    // its parent link.
    if (m_root->m_parent != nullptr && reachable.count(m_root->m_parent) == 0) {
        m_root->m_parent = nullptr;
    }
    std::erase_if(m_nodes, [&](const std::unique_ptr<CCategoryNode>& node) {
        return reachable.count(node.get()) == 0;
    });
}

CCategoryNode* CCategoryTree::FindByName(std::string_view name) const {
    // Before the first Build there is no root, and no name is found.
    if (m_root == nullptr) return nullptr;
    CCategoryNode* found = nullptr;
    std::set<const CCategoryNode*> seen;
    WalkOnce(m_root, seen, [&](const CCategoryNode* node) {
        if (SameNameNoCase(node->GetName(), name)) found = const_cast<CCategoryNode*>(node);
        return found == nullptr;
    });
    return found;
}

std::vector<std::string> CCategoryTree::FillListBox() const {
    std::vector<std::string> lines;
    if (m_root == nullptr) return lines;
    // The root's line is written without asking whether it is a category. An open "Root" over a
    // closed "Analog" that has children gives "-Root" and then a tab and "+Analog".
    lines.push_back(Marker(*m_root) + m_root->GetName());
    if (m_root->IsOpen()) AddChildLines(*m_root, "\t", lines);
    return lines;
}

std::string CategoryNameFromLine(std::string_view line) {
    // The blank marker of a childless category goes together with the tabs: a tab, a blank and
    // "Filters" give "Filters", and a tab and "+Analog" give "Analog". A line of blanks alone
    // gives an empty name.
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    line.remove_prefix(start);
    if (!line.empty() && (line.front() == '+' || line.front() == '-')) line.remove_prefix(1);
    return std::string(line);
}
