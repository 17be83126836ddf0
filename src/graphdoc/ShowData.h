#pragma once
// The output of the SHOW and SHOWMOD analyses: per device type or model, per
// device, its named parameters with their values, as the engine printed
// them. One CShowData hangs on such a result; the result table shows it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Archive.h"

// An owned array of records: each element is deleted with the array.
template <class T>
class OwnedRecords {
public:
    OwnedRecords() = default;
    OwnedRecords(const OwnedRecords&) = delete;
    OwnedRecords& operator=(const OwnedRecords&) = delete;
    ~OwnedRecords() { Clear(); }
    void Clear() {
        for (T* item : m_items) delete item;
        m_items.clear();
    }
    // Takes ownership.
    T* Add(T* item) {
        m_items.push_back(item);
        return item;
    }
    const std::vector<T*>& Items() const { return m_items; }
    size_t size() const { return m_items.size(); }
    T* operator[](size_t i) const { return m_items[i]; }
    // Reads only elements of class T.
    void Serialize(Archive& ar);

private:
    std::vector<T*> m_items;
};

class CShowProperty : public Persistent {
    Z9_DECLARE_SERIAL(CShowProperty)
public:
    CShowProperty() = default;
    void Serialize(Archive& ar) override;

    std::string m_name;
    double m_value = 0;
    // The value as printed.
    std::string m_text;
};

class CDeviceData : public Persistent {
    Z9_DECLARE_SERIAL(CDeviceData)
public:
    CDeviceData() = default;
    void Serialize(Archive& ar) override;

    uint8_t m_flag = 0;
    std::string m_name;
    OwnedRecords<CShowProperty> m_properties;
};

class CDeviceTypeData : public Persistent {
    Z9_DECLARE_SERIAL(CDeviceTypeData)
public:
    CDeviceTypeData() = default;
    void Serialize(Archive& ar) override;

    // 1: device parameters of SHOW, 0: model parameters of SHOWMOD.
    uint8_t m_flag = 0;
    std::string m_name;
    OwnedRecords<CDeviceData> m_devices;
    // The next device a property line goes to; not stored.
    int32_t m_fillCursor = 0;
};

class CModelTypeData : public Persistent {
    Z9_DECLARE_SERIAL(CModelTypeData)
public:
    CModelTypeData() = default;
    void Serialize(Archive& ar) override;

    std::string m_name;
    OwnedRecords<Persistent> m_records;
};

class CShowData : public Persistent {
    Z9_DECLARE_SERIAL(CShowData)
public:
    CShowData() = default;
    void Serialize(Archive& ar) override;

    OwnedRecords<CDeviceTypeData> m_records;
};
