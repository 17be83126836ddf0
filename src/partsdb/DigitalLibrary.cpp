/*
 * Saves and loads a digital library as two strings, the name first, then the type.
 */
#include "partsdb/DigitalLibrary.h"

Z9_IMPLEMENT_SERIAL(CDigitalLibrary, Persistent, 3)

void CDigitalLibrary::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(m_name);
        ar.WriteString(m_type);
    } else {
        m_name = ar.ReadString();
        m_type = ar.ReadString();
    }
}
