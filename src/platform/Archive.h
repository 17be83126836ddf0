#pragma once
// The binary archive of the document files: little-endian primitives, the
// framework's string and count prefixes, and object references by run-time
// class name with class and object back-references.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

class Archive;
class Persistent;

// A load or store failure; what() names what failed ("truncated archive
// reading STRING at offset 12", "unknown class name 'CFoo'", ...).
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An archive failure whose message the user has already seen: the records
// that contain the one that failed pass it on without a box of their own.
class ReportedArchiveError : public ArchiveError {
public:
    using ArchiveError::ArchiveError;
};

// Run-time class record: name, schema, create-by-name function and base.
// A schema with the top bit set (0x80000000) is versionable: any stored
// schema is accepted and the loading object asks the archive which it was.
struct ClassRecord {
    const char* name;
    uint32_t schema;
    Persistent* (*create)();  // null for abstract classes
    const ClassRecord* base;  // null for the root

    static constexpr uint32_t kVersionable = 0x80000000u;

    bool IsVersionable() const { return (schema & kVersionable) != 0; }
    bool IsDerivedFrom(const ClassRecord* other) const;

    // Registered at static-initialisation time by Z9_IMPLEMENT_SERIAL.
    static void Register(const ClassRecord* record);
    static const ClassRecord* Find(std::string_view name);
};

// A storing archive numbers the objects it wrote by their addresses. An
// object freed while a save runs (a temporary written and let go) hands its
// address to whatever the allocator makes next, and that object must be
// written as a new one, not as a reference to the first: so every storing
// archive forgets an object as it is destroyed. The count keeps that to one
// load and branch while no save runs.
namespace archive_detail {
extern std::atomic<int> g_storingArchives;
void ForgetStoredObject(const Persistent* obj);
}  // namespace archive_detail

// Root of every class that archives itself or is created by class name.
class Persistent {
public:
    virtual ~Persistent() {
        if (archive_detail::g_storingArchives.load(std::memory_order_relaxed) != 0)
            archive_detail::ForgetStoredObject(this);
    }
    virtual const ClassRecord* GetClassRecord() const;
    virtual void Serialize(Archive& ar);

    // A load holds every object it creates until one holder adopts it, for
    // classes whose holders adopt what they read (they answer true here).
    // Objects that links share by reference count take the load's hold as
    // a counted reference, so a link let go on the way never frees them.
    virtual bool HoldForLoad() { return false; }
    // A holder adopted the object: the load's hold becomes the holder's.
    virtual void LoadHoldAdopted() {}
    // A top-level read that created the object ended well and no holder
    // adopted it yet. True when links hold it from now on, so that a failed
    // load leaves it to them.
    virtual bool LoadReadDone() { return false; }
    // The load failed and no holder adopted the object: the load lets go.
    virtual void ReleaseLoadHold() { delete this; }

    bool IsKindOf(const ClassRecord* record) const {
        return GetClassRecord()->IsDerivedFrom(record);
    }

    static const ClassRecord classPersistent;
    static const ClassRecord* StaticClassRecord() { return &classPersistent; }
};

#define Z9_CLASS(T) (&T::class##T)

// In the class body: the class record and its accessor.
#define Z9_DECLARE_SERIAL(T)                                                 \
public:                                                                      \
    static const ClassRecord class##T;                                       \
    const ClassRecord* GetClassRecord() const override { return &class##T; } \
    static const ClassRecord* StaticClassRecord() { return &class##T; }      \
    static Persistent* CreateObject();

// In one .cpp file: defines and registers the record.
#define Z9_IMPLEMENT_SERIAL(T, Base, schema)                                              \
    Persistent* T::CreateObject() { return new T; }                                       \
    const ClassRecord T::class##T { #T, (schema), &T::CreateObject, &Base::class##Base }; \
    static const bool z9_registered_##T = (ClassRecord::Register(&T::class##T), true);

// For abstract classes that are never created by name.
#define Z9_DECLARE_DYNAMIC(T)                                                \
public:                                                                      \
    static const ClassRecord class##T;                                       \
    const ClassRecord* GetClassRecord() const override { return &class##T; } \
    static const ClassRecord* StaticClassRecord() { return &class##T; }

#define Z9_IMPLEMENT_DYNAMIC(T, Base) \
    const ClassRecord T::class##T { #T, 0xFFFFu, nullptr, &Base::class##Base };

// For an interface that stored classes of several families implement beside
// Persistent (the model pins a wire lists): its record stands between
// theirs and the root, so a reader can name the interface as the class it
// expects and the archive refuses any other class before making an object.
// Define the record with Z9_IMPLEMENT_DYNAMIC(T, Persistent).
#define Z9_DECLARE_INTERFACE_RECORD(T) \
public:                                \
    static const ClassRecord class##T; \
    static const ClassRecord* StaticClassRecord() { return &class##T; }

// Addresses to numbers, for the archive's object and class ids: open
// addressing in one array, as a file of a hundred thousand records looks
// every one of them up and a tree of nodes spent a third of a save.
class AddressTable {
public:
    // The number stored for the address, or null (always for null).
    const size_t* Find(const void* key) const;
    bool Contains(const void* key) const { return Find(key) != nullptr; }
    // Stores the number, replacing the one the address had; null is no key.
    void Set(const void* key, size_t value);
    void Erase(const void* key);
    size_t Size() const { return m_size; }

private:
    struct Slot {
        const void* key = nullptr;
        size_t value = 0;
    };
    size_t Home(const void* key) const;
    size_t Next(size_t i) const { return (i + 1) & (m_slots.size() - 1); }
    void Grow();

    std::vector<Slot> m_slots;
    size_t m_size = 0;
};

class Archive {
public:
    enum class Mode { Load, Store };

    // A storing archive that collects bytes in memory.
    Archive();
    // A loading archive over bytes it copies.
    explicit Archive(std::span<const uint8_t> bytes);
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool IsLoading() const { return m_mode == Mode::Load; }
    bool IsStoring() const { return m_mode == Mode::Store; }

    // Everything stored so far (storing) or the whole input (loading).
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    // Everything stored, handed over without a copy; the archive is left
    // empty.
    std::vector<uint8_t> TakeBytes() {
        m_pos = 0;
        return std::move(m_bytes);
    }
    size_t Position() const { return m_pos; }
    bool AtEnd() const { return m_pos >= m_bytes.size(); }

    // Whole files. WriteFile replaces the file atomically (temp file, rename).
    static std::vector<uint8_t> ReadFile(const std::string& path);  // throws ArchiveError
    void WriteFile(const std::string& path) const;                  // throws ArchiveError
    // The same for bytes held elsewhere.
    static void WriteBytesToFile(const std::string& path,
                                 std::span<const uint8_t> bytes);  // throws ArchiveError

    // Primitives.
    void WriteByte(uint8_t v);
    void WriteWord(uint16_t v);
    void WriteDWord(uint32_t v);
    void WriteShort(int16_t v) { WriteWord(static_cast<uint16_t>(v)); }
    void WriteLong(int32_t v) { WriteDWord(static_cast<uint32_t>(v)); }
    void WriteFloat(float v);
    void WriteDouble(double v);
    void WriteRaw(const void* data, size_t size);
    void WriteString(std::string_view s);
    void WriteCount(uint32_t n);              // 16-bit count, or 0xFFFF and 32 bits
    void WriteObject(const Persistent* obj);  // null, new class, back-references
    void WriteObjArray(const std::vector<Persistent*>& objs);  // count + OBJ each
    void WriteWordArray(const std::vector<uint16_t>& words);

    uint8_t ReadByte();
    uint16_t ReadWord();
    uint32_t ReadDWord();
    int16_t ReadShort() { return static_cast<int16_t>(ReadWord()); }
    int32_t ReadLong() { return static_cast<int32_t>(ReadDWord()); }
    float ReadFloat();
    double ReadDouble();
    void ReadRaw(void* data, size_t size);
    std::string ReadString();
    uint32_t ReadCount();
    // Reads an object reference. A new object is created by class name and
    // loads itself; a back-reference returns the object already read. With
    // `expected`, an object of another class is an ArchiveError.
    //
    // Every object the load creates is held by the load until a holder
    // calls Adopt on it; a link to it adopts nothing. When a load fails,
    // the load lets go of every object no holder adopted, each exactly once
    // and never while it is still being read: at the failed top-level read
    // for what that read created, and when the archive goes for the rest
    // but the objects top-level reads handed to their callers.
    Persistent* ReadObject(const ClassRecord* expected = nullptr);
    // What each reader uses: an object of another class than T (or of one
    // derived from it) is refused before anything is made for it, so no
    // holder ever keeps, or calls into, an object of the wrong class.
    template <class T>
    T* ReadObjectAs() {
        // The macro form cannot paste a template parameter into a name.
        Persistent* obj = ReadObject(T::StaticClassRecord());
        if constexpr (std::is_base_of_v<Persistent, T>) {
            return static_cast<T*>(obj);
        } else {
            // An interface record: the object's class derives from T beside
            // Persistent, which only a cross-cast reaches.
            return dynamic_cast<T*>(obj);
        }
    }
    // Elements are held by the load like any object read; a holder adopts them.
    std::vector<Persistent*> ReadObjArray(const ClassRecord* expected = nullptr);
    // An array whose every element is of class T, refused as ReadObjectAs does.
    template <class T>
    std::vector<T*> ReadObjArrayAs() {
        static_assert(std::is_base_of_v<Persistent, T>);
        std::vector<T*> typed;
        for (Persistent* obj : ReadObjArray(T::StaticClassRecord()))
            typed.push_back(static_cast<T*>(obj));
        return typed;
    }
    std::vector<uint16_t> ReadWordArray();

    // The holder takes an object this load read. An object has one owner:
    // adopting one a holder already took is a load error. Null and objects
    // this load did not create are ignored.
    void Adopt(Persistent* obj);
    // Whether this load created the object and no holder adopted it yet.
    bool IsHeldByLoad(const Persistent* obj) const;
    // The load lets go now of an object it holds that no holder will take;
    // later references to it are load errors.
    void Discard(Persistent* obj);
    // Lets go of every object of the class (or derived from it) that the
    // load holds and no holder adopted: for a loader that has dropped
    // every link of a kind and knows nothing else names such an object.
    // Answers how many went.
    size_t DiscardUnadopted(const ClassRecord* cls);
    // The end of a load that ran without error: an object that no holder
    // adopted (a caller keeping a top-level object adopts it too) was met
    // only as a link and would belong to nobody, which is a load error.
    void FinishLoad();
    // The loader gives up after an error: every object no holder adopted,
    // those handed to callers included, is let go now.
    void AbandonLoad();
    // Runs a loader's reads as one load: FinishLoad after them, or, when
    // they fail, AbandonLoad and the error again.
    void ReadWhole(const std::function<void()>& reads);
    // Objects that are still held by this load.
    size_t HeldCount() const;

    // The schema stored for the object being loaded now (versionable classes).
    uint32_t GetObjectSchema() const { return m_loadSchema; }

    // An error that names what was being read and where.
    [[noreturn]] void Fail(const std::string& what) const;

    // Records nested deeper than the stack of the calling thread holds are
    // an ArchiveError naming the nesting, not a stack overflow.
    static constexpr size_t kStackReserve = 256 * 1024;

private:
    friend void archive_detail::ForgetStoredObject(const Persistent* obj);
    struct HeldObject {
        Persistent* obj;
        size_t slot;  // its object id
        bool adopted = false;
        bool released = false;
        bool handedOut = false;  // returned by a top-level read
        bool leftToLinks = false;
    };
    void CheckStackRoom(bool loading) const;
    // Lets go of every object created from `first` on that no holder
    // adopted, with or without those handed to callers.
    void ReleaseHeldFrom(size_t first, bool handedOutToo);
    void ReleaseHeld(size_t i);
    void Need(size_t n, const char* what) const;
    // The next n bytes, checked to be there; the position moves past them.
    const uint8_t* Take(size_t n, const char* what);
    template <class T>
    T TakeScalar(const char* what);
    const ClassRecord* ReadNewClass();
    const ClassRecord* ClassById(uint32_t index);
    Persistent* ObjectById(uint32_t id, const ClassRecord* expected);
    // After a failed load: objects numbered from `slot` on may be freed, so
    // later references to them fail instead of reaching freed memory.
    void ForgetObjectsFrom(size_t slot);
    // Whether the object read from `slot` on was created there.
    bool IsObjectAt(size_t slot, const Persistent* obj) const;

    Mode m_mode;
    std::vector<uint8_t> m_bytes;
    size_t m_pos = 0;
    uint32_t m_loadSchema = 0;
    // Persistent ids shared by classes and objects, from 1, in first-seen order.
    // Classes apart from objects: the few classes stay in the cache.
    AddressTable m_storeIds;
    AddressTable m_storeClassIds;
    size_t m_storeCount = 0;
    std::vector<const void*> m_loadIds;  // id -> object or class record
    std::vector<bool> m_loadIdIsClass;
    AddressTable m_classSchemas;  // schema as stored
    // Objects created by this load, in creation order, and where each is.
    std::vector<HeldObject> m_held;
    AddressTable m_heldIndex;
    int m_readDepth = 0;
    size_t m_forgottenFrom = 0;  // slots from here on were forgotten...
    size_t m_forgottenSize = 0;  // ...when there were this many
    mutable bool m_failed = false;
    int m_uncaughtAtStart = 0;
};

// Convenience streaming, for fields whose width the type fixes.
inline Archive& operator<<(Archive& ar, uint8_t v) {
    ar.WriteByte(v);
    return ar;
}
inline Archive& operator<<(Archive& ar, uint16_t v) {
    ar.WriteWord(v);
    return ar;
}
inline Archive& operator<<(Archive& ar, uint32_t v) {
    ar.WriteDWord(v);
    return ar;
}
inline Archive& operator<<(Archive& ar, int16_t v) {
    ar.WriteShort(v);
    return ar;
}
inline Archive& operator<<(Archive& ar, int32_t v) {
    ar.WriteLong(v);
    return ar;
}
inline Archive& operator<<(Archive& ar, double v) {
    ar.WriteDouble(v);
    return ar;
}
inline Archive& operator<<(Archive& ar, const std::string& v) {
    ar.WriteString(v);
    return ar;
}
inline Archive& operator>>(Archive& ar, uint8_t& v) {
    v = ar.ReadByte();
    return ar;
}
inline Archive& operator>>(Archive& ar, uint16_t& v) {
    v = ar.ReadWord();
    return ar;
}
inline Archive& operator>>(Archive& ar, uint32_t& v) {
    v = ar.ReadDWord();
    return ar;
}
inline Archive& operator>>(Archive& ar, int16_t& v) {
    v = ar.ReadShort();
    return ar;
}
inline Archive& operator>>(Archive& ar, int32_t& v) {
    v = ar.ReadLong();
    return ar;
}
inline Archive& operator>>(Archive& ar, double& v) {
    v = ar.ReadDouble();
    return ar;
}
inline Archive& operator>>(Archive& ar, std::string& v) {
    v = ar.ReadString();
    return ar;
}
