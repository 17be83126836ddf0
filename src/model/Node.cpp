/*
 * Copies a node and moves it to and from the archive, where fields are read in the order they were
 * written. The file version decides whether loading fills the wire list or only the old pin words.
 */
#include "model/Node.h"

#include "model/Wire.h"
#include "platform/FileVersion.h"

Z9_IMPLEMENT_SERIAL(CNode, CElementInList, 0x80000003u)

CNode::CNode(const CNode& other)
    : CElementInList(other),
      name(other.name),
      nodeNumber(other.nodeNumber),
      flag(other.flag),
      values{other.values[0], other.values[1]} {}

void CNode::Serialize(Archive& ar) {
    CElementInList::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteString(name);
        std::vector<Persistent*> objects(wires.begin(), wires.end());
        ar.WriteObjArray(objects);
        ar.WriteShort(nodeNumber);
        ar.WriteByte(flag);
    } else {
        name = ar.ReadString();
        const uint16_t v = FileVersionRead;
        // From version 23 wires are object references. Version 22 holds an array of words and
        // earlier ones a single word; both leave the wires untouched.
        if (v >= 23) {
            wires.clear();
            for (CWire* wire : ar.ReadObjArrayAs<CWire>()) wires.push_back(wire);
        } else if (v == 22) {
            std::vector<uint16_t> words = ar.ReadWordArray();
            oldPinList.insert(oldPinList.end(), words.begin(), words.end());
        } else {
            oldPinList.push_back(ar.ReadWord());
        }
        nodeNumber = ar.ReadShort();
        flag = ar.ReadByte();
    }
    // The values follow in both directions, so this stands outside the branch.
    values[0].Serialize(ar);
    values[1].Serialize(ar);
}
