#include "platform/Archive.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>

#include "platform/FileWriteError.h"

static_assert(std::endian::native == std::endian::little,
              "the archive copies little-endian values as they stand");

namespace {

constexpr uint16_t kNullTag = 0x0000;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
constexpr uint16_t kBigObjectTag = 0x7FFF;
constexpr uint32_t kBigClassTag = 0x80000000u;

// A reference to an object or class already stored: its id in one word, or
// past the escape word in a double word when it does not fit.
void WriteReference(Archive& ar, uint32_t id, bool isClass) {
    if (id < kBigObjectTag) {
        ar.WriteWord(static_cast<uint16_t>(isClass ? kClassTag | id : id));
    } else {
        ar.WriteWord(kBigObjectTag);
        ar.WriteDWord(isClass ? kBigClassTag | id : id);
    }
}

// The calling thread's stack: the lowest address it may grow to and its
// top, found once per thread (0, 0 when unknown).
struct StackBounds {
    uintptr_t low = 0;
    uintptr_t top = 0;
};

const StackBounds& ThreadStack() {
    thread_local const StackBounds bounds = [] {
        StackBounds b;
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            void* addr = nullptr;
            size_t size = 0;
            if (pthread_attr_getstack(&attr, &addr, &size) == 0) {
                b.low = reinterpret_cast<uintptr_t>(addr);
                b.top = b.low + size;
            }
            pthread_attr_destroy(&attr);
        }
        return b;
    }();
    return bounds;
}

uintptr_t StackLimit() { return ThreadStack().low; }

std::unordered_map<std::string, const ClassRecord*>& Registry() {
    static std::unordered_map<std::string, const ClassRecord*> registry;
    return registry;
}

}  // namespace

// ---- class records -------------------------------------------------------

const ClassRecord Persistent::classPersistent{"Persistent", 0xFFFFu, nullptr, nullptr};

const ClassRecord* Persistent::GetClassRecord() const { return &classPersistent; }

void Persistent::Serialize(Archive&) {}

bool ClassRecord::IsDerivedFrom(const ClassRecord* other) const {
    for (const ClassRecord* r = this; r != nullptr; r = r->base) {
        if (r == other) return true;
    }
    return false;
}

void ClassRecord::Register(const ClassRecord* record) { Registry()[record->name] = record; }

const ClassRecord* ClassRecord::Find(std::string_view name) {
    auto it = Registry().find(std::string(name));
    return it == Registry().end() ? nullptr : it->second;
}

// ---- address table -----------------------------------------------------------

size_t AddressTable::Home(const void* key) const {
    // Fibonacci hashing spreads addresses that differ only in their low,
    // aligned bits over the whole table.
    const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key));
    return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (m_slots.size() - 1);
}

const size_t* AddressTable::Find(const void* key) const {
    // Null marks a free slot, so it is never a key.
    if (m_size == 0 || key == nullptr) return nullptr;
    for (size_t i = Home(key);; i = Next(i)) {
        if (m_slots[i].key == key) return &m_slots[i].value;
        if (m_slots[i].key == nullptr) return nullptr;
    }
}

void AddressTable::Set(const void* key, size_t value) {
    if (key == nullptr) return;
    if ((m_size + 1) * 2 > m_slots.size()) Grow();
    size_t i = Home(key);
    while (m_slots[i].key != nullptr && m_slots[i].key != key) i = Next(i);
    if (m_slots[i].key == nullptr) ++m_size;
    m_slots[i] = {key, value};
}

void AddressTable::Erase(const void* key) {
    if (m_size == 0 || key == nullptr) return;
    size_t hole = Home(key);
    while (m_slots[hole].key != key) {
        if (m_slots[hole].key == nullptr) return;
        hole = Next(hole);
    }
    // Entries after the hole that would no longer be found from their home
    // move back into it, so no search stops early.
    for (size_t j = Next(hole); m_slots[j].key != nullptr; j = Next(j)) {
        const size_t home = Home(m_slots[j].key);
        const bool homeAfterHole =
            hole < j ? (home > hole && home <= j) : (home > hole || home <= j);
        if (homeAfterHole) continue;
        m_slots[hole] = m_slots[j];
        hole = j;
    }
    m_slots[hole] = {};
    --m_size;
}

void AddressTable::Grow() {
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    m_size = 0;
    for (const Slot& slot : old)
        if (slot.key != nullptr) Set(slot.key, slot.value);
}

// ---- construction and files -----------------------------------------------

namespace {

// The storing archives alive now. Saves run on one thread at a time (a deep
// save's worker and the thread that started it take turns), but archives
// of different threads may come and go together.
std::mutex g_storingLock;
std::vector<Archive*>& StoringArchives() {
    static std::vector<Archive*> archives;
    return archives;
}

}  // namespace

namespace archive_detail {

std::atomic<int> g_storingArchives{0};

void ForgetStoredObject(const Persistent* obj) {
    std::lock_guard<std::mutex> guard(g_storingLock);
    for (Archive* ar : StoringArchives()) ar->m_storeIds.Erase(obj);
}

}  // namespace archive_detail

Archive::Archive() : m_mode(Mode::Store) {
    std::lock_guard<std::mutex> guard(g_storingLock);
    StoringArchives().push_back(this);
    archive_detail::g_storingArchives.fetch_add(1, std::memory_order_relaxed);
}

Archive::Archive(std::span<const uint8_t> bytes)
    : m_mode(Mode::Load),
      m_bytes(bytes.begin(), bytes.end()),
      m_uncaughtAtStart(std::uncaught_exceptions()) {
    // Id 0 is the null reference; real ids start at 1.
    m_loadIds.push_back(nullptr);
    m_loadIdIsClass.push_back(false);
}

Archive::~Archive() {
    if (m_mode == Mode::Store) {
        std::lock_guard<std::mutex> guard(g_storingLock);
        std::erase(StoringArchives(), this);
        archive_detail::g_storingArchives.fetch_sub(1, std::memory_order_relaxed);
        return;
    }
    // An archive dropped while an error unwinds the load is a failed load
    // too, even when the error came from a check outside the archive.
    if (m_failed || std::uncaught_exceptions() > m_uncaughtAtStart) ReleaseHeldFrom(0, false);
}

std::vector<uint8_t> Archive::ReadFile(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw ArchiveError("cannot read '" + path + "': it is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ArchiveError("cannot open '" + path + "' for reading");
    // A read error surfaces from the stream buffer as the library's own
    // exception, which callers that report archive errors would not catch.
    try {
        // Read in blocks: a character at a time costs more than parsing
        // the archive itself for a large circuit.
        std::vector<uint8_t> bytes;
        const auto size = std::filesystem::file_size(path, ec);
        if (!ec && size > 0 && size < (uint64_t{1} << 30)) bytes.reserve(static_cast<size_t>(size));
        char block[1 << 16];
        while (in.read(block, sizeof block) || in.gcount() > 0) {
            bytes.insert(bytes.end(), block, block + in.gcount());
            if (!in) break;
        }
        if (in.bad()) throw ArchiveError("cannot read '" + path + "'");
        return bytes;
    } catch (const std::ios_base::failure& e) {
        throw ArchiveError("cannot read '" + path + "': " + e.code().message());
    }
}

namespace {

// The file a path names once its symbolic links are followed, so that
// saving through a link replaces the file and keeps the link.
std::filesystem::path FollowLinks(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    fs::path target = path;
    std::error_code ec;
    // The system's own limit on links in a row.
    for (int hops = 0; hops < 40 && fs::is_symlink(target, ec); ++hops) {
        const fs::path link = fs::read_symlink(target, ec);
        if (ec) break;
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return target;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

void Archive::WriteFile(const std::string& path) const { WriteBytesToFile(path, m_bytes); }

void Archive::WriteBytesToFile(const std::string& path, std::span<const uint8_t> bytes) {
    namespace fs = std::filesystem;
    // Write beside the target under a name no other save uses, make it
    // durable, then rename it over the target: a crash, a full disk or a
    // second save at the same time never leaves a half-written document
    // where the good one was.
    const fs::path target = FollowLinks(path);
    std::string pattern = target.string() + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        throw FileWriteError("cannot create a file beside '" + path + "'", std::strerror(errno));
    const fs::path temp(pattern);
    auto fail = [&](const std::string& what) {
        const int error = errno;
        ::close(fd);
        std::error_code ec;
        fs::remove(temp, ec);
        throw FileWriteError(what, std::strerror(error));
    };
    // The document keeps the permissions it had; a new one gets the usual
    // ones rather than the private mode of a temporary file.
    struct stat existing {};
    mode_t mode = 0666;
    if (::stat(target.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    if (::fchmod(fd, mode) != 0) fail("cannot set the permissions of '" + path + "'");
    if (!WriteAll(fd, bytes.data(), bytes.size())) fail("cannot write '" + path + "'");
    if (::fsync(fd) != 0) fail("cannot write '" + path + "' to disk");
    if (::close(fd) != 0) {
        const int error = errno;
        std::error_code ec;
        fs::remove(temp, ec);
        throw FileWriteError("cannot write '" + path + "'", std::strerror(error));
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        std::error_code ec;
        fs::remove(temp, ec);
        throw FileWriteError("cannot replace '" + path + "'", std::strerror(error));
    }
    // The rename itself lasts once the folder's entry is on disk.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void Archive::Fail(const std::string& what) const {
    // Inside a record, the error fails the load only if no record catches it.
    if (m_readDepth == 0) m_failed = true;
    throw ArchiveError(what + " at offset " + std::to_string(m_pos) + " of " +
                       std::to_string(m_bytes.size()));
}

void Archive::Need(size_t n, const char* what) const {
    if (!IsLoading())
        throw ArchiveError(std::string("reading ") + what + " from a storing archive");
    if (n > m_bytes.size() - m_pos) Fail(std::string("truncated archive reading ") + what);
}

// ---- primitives -------------------------------------------------------------

void Archive::WriteRaw(const void* data, size_t size) {
    if (!IsStoring()) throw ArchiveError("writing to a loading archive");
    const auto* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + size);
    m_pos = m_bytes.size();
}

const uint8_t* Archive::Take(size_t n, const char* what) {
    if (!IsLoading() || n > m_bytes.size() - m_pos) Need(n, what);
    const uint8_t* p = m_bytes.data() + m_pos;
    m_pos += n;
    return p;
}

template <class T>
T Archive::TakeScalar(const char* what) {
    T v;
    std::memcpy(&v, Take(sizeof v, what), sizeof v);
    return v;
}

void Archive::ReadRaw(void* data, size_t size) {
    const uint8_t* p = Take(size, "RAW");
    if (size != 0) std::memcpy(data, p, size);
}

void Archive::WriteByte(uint8_t v) { WriteRaw(&v, 1); }
void Archive::WriteWord(uint16_t v) { WriteRaw(&v, 2); }
void Archive::WriteDWord(uint32_t v) { WriteRaw(&v, 4); }
void Archive::WriteFloat(float v) { WriteRaw(&v, 4); }
void Archive::WriteDouble(double v) { WriteRaw(&v, 8); }

uint8_t Archive::ReadByte() { return *Take(1, "BYTE"); }

uint16_t Archive::ReadWord() { return TakeScalar<uint16_t>("WORD"); }
uint32_t Archive::ReadDWord() { return TakeScalar<uint32_t>("DWORD"); }
float Archive::ReadFloat() { return TakeScalar<float>("FLOAT"); }
double Archive::ReadDouble() { return TakeScalar<double>("DOUBLE"); }

void Archive::WriteString(std::string_view s) {
    const size_t n = s.size();
    if (n < 0xFF) {
        WriteByte(static_cast<uint8_t>(n));
    } else if (n < 0xFFFF) {
        WriteByte(0xFF);
        WriteWord(static_cast<uint16_t>(n));
    } else {
        if (n > 0xFFFFFFFFu) throw ArchiveError("string too long to archive");
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteDWord(static_cast<uint32_t>(n));
    }
    WriteRaw(s.data(), n);
}

std::string Archive::ReadString() {
    uint32_t n = ReadByte();
    if (n == 0xFF) {
        n = ReadWord();
        if (n == 0xFFFF) n = ReadDWord();
    }
    return std::string(reinterpret_cast<const char*>(Take(n, "STRING")), n);
}

void Archive::WriteCount(uint32_t n) {
    if (n < 0xFFFF) {
        WriteWord(static_cast<uint16_t>(n));
    } else {
        WriteWord(0xFFFF);
        WriteDWord(n);
    }
}

uint32_t Archive::ReadCount() {
    uint32_t n = ReadWord();
    if (n == 0xFFFF) n = ReadDWord();
    return n;
}

// ---- objects ----------------------------------------------------------------

void Archive::CheckStackRoom(bool loading) const {
    const uintptr_t limit = StackLimit();
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (limit == 0 || here > limit + kStackReserve) return;
    if (loading) Fail("records nested too deeply to read");
    throw ArchiveError("records nested too deeply to write");
}

void Archive::WriteObject(const Persistent* obj) {
    CheckStackRoom(false);
    if (obj == nullptr) {
        WriteWord(kNullTag);
        return;
    }
    if (const size_t* seen = m_storeIds.Find(obj)) {
        WriteReference(*this, static_cast<uint32_t>(*seen), false);
        return;
    }
    const ClassRecord* cls = obj->GetClassRecord();
    if (const size_t* classSeen = m_storeClassIds.Find(cls)) {
        WriteReference(*this, static_cast<uint32_t>(*classSeen), true);
    } else {
        const size_t len = std::strlen(cls->name);
        WriteWord(kNewClassTag);
        WriteWord(static_cast<uint16_t>(cls->schema));
        WriteWord(static_cast<uint16_t>(len));
        WriteRaw(cls->name, len);
        m_storeClassIds.Set(cls, ++m_storeCount);
    }
    m_storeIds.Set(obj, ++m_storeCount);
    const_cast<Persistent*>(obj)->Serialize(*this);
}

const ClassRecord* Archive::ReadNewClass() {
    const uint16_t schema = ReadWord();
    const uint16_t len = ReadWord();
    const std::string name(reinterpret_cast<const char*>(Take(len, "class name")), len);
    const ClassRecord* cls = ClassRecord::Find(name);
    if (cls == nullptr || cls->create == nullptr) Fail("unknown class name '" + name + "'");
    if (!cls->IsVersionable() && schema != static_cast<uint16_t>(cls->schema)) {
        Fail("class '" + name + "' stored with schema " + std::to_string(schema) + ", expected " +
             std::to_string(static_cast<uint16_t>(cls->schema)));
    }
    m_loadIds.push_back(cls);
    m_loadIdIsClass.push_back(true);
    m_classSchemas.Set(cls, schema);
    return cls;
}

const ClassRecord* Archive::ClassById(uint32_t index) {
    if (index >= m_loadIds.size() || !m_loadIdIsClass[index]) {
        Fail("class reference " + std::to_string(index) + " out of range");
    }
    return static_cast<const ClassRecord*>(m_loadIds[index]);
}

Persistent* Archive::ReadObject(const ClassRecord* expected) {
    // The new-class tag is told apart from the 16-bit word itself: a big id
    // of 0x0000FFFF after the escape is an ordinary object reference.
    const uint16_t word = ReadWord();
    const ClassRecord* cls = nullptr;
    if (word == kNewClassTag) {
        cls = ReadNewClass();
    } else {
        uint32_t tag = word;
        if (word == kBigObjectTag) {
            tag = ReadDWord();
        } else if (word & kClassTag) {
            tag = kBigClassTag | (word & ~kClassTag);
        }
        if (tag & kBigClassTag) {
            cls = ClassById(tag & ~kBigClassTag);
        } else {
            return ObjectById(tag, expected);
        }
    }

    if (expected != nullptr && !cls->IsDerivedFrom(expected)) {
        Fail(std::string("object of class '") + cls->name + "' where '" + expected->name +
             "' was expected");
    }
    CheckStackRoom(true);
    Persistent* obj = cls->create();
    const size_t held = m_held.size();
    const size_t slot = m_loadIds.size();
    // An object whose holders do not adopt belongs to whoever reads it, as
    // soon as its own read ends well; a failed read frees it here.
    std::unique_ptr<Persistent> unheld;
    if (obj->HoldForLoad()) {
        m_held.push_back({obj, slot});
        m_heldIndex.Set(obj, held);
    } else {
        unheld.reset(obj);
    }
    m_loadIds.push_back(obj);
    m_loadIdIsClass.push_back(false);
    const uint32_t saved = m_loadSchema;
    const size_t* schema = m_classSchemas.Find(cls);
    m_loadSchema = schema != nullptr ? static_cast<uint32_t>(*schema) : 0;
    ++m_readDepth;
    try {
        obj->Serialize(*this);
    } catch (...) {
        // The half-read object stays held by the load: a record that fails
        // inside another must not free what the outer records still read.
        // Later references to it, or to what it had read, are load errors.
        --m_readDepth;
        ForgetObjectsFrom(slot);
        m_loadSchema = saved;
        unheld.reset();
        if (m_readDepth == 0) {
            m_failed = true;
            ReleaseHeldFrom(held, false);
        }
        throw;
    }
    unheld.release();
    --m_readDepth;
    m_loadSchema = saved;
    if (m_readDepth == 0) {
        if (held < m_held.size() && m_held[held].obj == obj) m_held[held].handedOut = true;
        for (size_t i = held; i < m_held.size(); ++i) {
            HeldObject& h = m_held[i];
            if (!h.adopted && !h.released && !h.leftToLinks) h.leftToLinks = h.obj->LoadReadDone();
        }
    }
    return obj;
}

void Archive::Adopt(Persistent* obj) {
    if (obj == nullptr) return;
    const size_t* index = m_heldIndex.Find(obj);
    if (index == nullptr) return;
    HeldObject& held = m_held[*index];
    if (held.adopted) {
        Fail(std::string("object of class '") + obj->GetClassRecord()->name +
             "' stored where another holder already owns it");
    }
    held.adopted = true;
    obj->LoadHoldAdopted();
}

bool Archive::IsHeldByLoad(const Persistent* obj) const {
    const size_t* index = m_heldIndex.Find(obj);
    return index != nullptr && !m_held[*index].adopted;
}

void Archive::Discard(Persistent* obj) {
    const size_t* index = m_heldIndex.Find(obj);
    if (index == nullptr || m_held[*index].adopted) return;
    ReleaseHeld(*index);
}

size_t Archive::DiscardUnadopted(const ClassRecord* cls) {
    size_t count = 0;
    for (size_t i = 0; i < m_held.size(); ++i) {
        const HeldObject& held = m_held[i];
        if (held.adopted || held.released || held.leftToLinks || !held.obj->IsKindOf(cls)) continue;
        ReleaseHeld(i);
        ++count;
    }
    return count;
}

void Archive::FinishLoad() {
    for (const HeldObject& held : m_held) {
        if (!held.adopted && !held.released) {
            const std::string what = std::string("object of class '") +
                                     held.obj->GetClassRecord()->name +
                                     "' is only linked to and belongs to no list";
            AbandonLoad();
            Fail(what);
        }
    }
}

void Archive::ReadWhole(const std::function<void()>& reads) {
    try {
        reads();
        FinishLoad();
    } catch (...) {
        AbandonLoad();
        throw;
    }
}

void Archive::AbandonLoad() {
    m_failed = true;
    ReleaseHeldFrom(0, true);
}

size_t Archive::HeldCount() const {
    return static_cast<size_t>(std::count_if(
        m_held.begin(), m_held.end(), [](const auto& h) { return !h.adopted && !h.released; }));
}

void Archive::ReleaseHeldFrom(size_t first, bool handedOutToo) {
    // In creation order: an object linked from a later one is still there
    // while the later one lets its link go.
    for (size_t i = first; i < m_held.size(); ++i)
        if (handedOutToo || !m_held[i].handedOut) ReleaseHeld(i);
}

void Archive::ReleaseHeld(size_t i) {
    HeldObject& held = m_held[i];
    if (held.adopted || held.released || held.leftToLinks) return;
    held.released = true;
    // The address may come back for a later object.
    m_heldIndex.Erase(held.obj);
    m_loadIds[held.slot] = nullptr;
    held.obj->ReleaseLoadHold();
}

Persistent* Archive::ObjectById(uint32_t id, const ClassRecord* expected) {
    if (id == kNullTag) return nullptr;
    if (id >= m_loadIds.size() || m_loadIdIsClass[id]) {
        Fail("object reference " + std::to_string(id) + " out of range");
    }
    if (m_loadIds[id] == nullptr) {
        Fail("object reference " + std::to_string(id) + " names an object whose load failed");
    }
    auto* obj = static_cast<Persistent*>(const_cast<void*>(m_loadIds[id]));
    if (expected != nullptr && !obj->IsKindOf(expected)) {
        Fail(std::string("object of class '") + obj->GetClassRecord()->name + "' where '" +
             expected->name + "' was expected");
    }
    return obj;
}

void Archive::WriteObjArray(const std::vector<Persistent*>& objs) {
    WriteCount(static_cast<uint32_t>(objs.size()));
    for (const Persistent* obj : objs) WriteObject(obj);
}

std::vector<Persistent*> Archive::ReadObjArray(const ClassRecord* expected) {
    const uint32_t n = ReadCount();
    // Every element takes at least two bytes, so a count larger than what is
    // left cannot be real: fail before reserving memory for it.
    if (static_cast<uint64_t>(n) * 2 > m_bytes.size() - m_pos)
        Fail("truncated archive reading OBJARRAY");
    std::vector<Persistent*> objs;
    objs.reserve(n);
    // Elements of classes the load does not hold belong to nobody until the
    // array is returned: a failure part-way frees those this array created
    // (not back-references to objects loaded before it).
    const size_t firstSlot = m_loadIds.size();
    std::vector<std::unique_ptr<Persistent>> created;
    try {
        for (uint32_t i = 0; i < n; ++i) {
            const size_t slot = m_loadIds.size();
            Persistent* obj = ReadObject(expected);
            objs.push_back(obj);
            // A new object took the slot after its class, if that was new
            // too; a back-reference took none.
            if (obj != nullptr && !m_heldIndex.Contains(obj) && IsObjectAt(slot, obj))
                created.emplace_back(obj);
        }
    } catch (...) {
        created.clear();
        ForgetObjectsFrom(firstSlot);
        throw;
    }
    for (auto& owned : created) owned.release();
    return objs;
}

bool Archive::IsObjectAt(size_t slot, const Persistent* obj) const {
    for (size_t i = slot; i < std::min(slot + 2, m_loadIds.size()); ++i)
        if (m_loadIds[i] == obj && !m_loadIdIsClass[i]) return true;
    return false;
}

void Archive::ForgetObjectsFrom(size_t slot) {
    // An error leaving deeply nested records forgets from each level in
    // turn: the slots an inner level forgot are not walked again.
    size_t end = m_loadIds.size();
    if (m_forgottenSize == end) end = std::min(end, m_forgottenFrom);
    for (size_t i = slot; i < end; ++i)
        if (!m_loadIdIsClass[i]) m_loadIds[i] = nullptr;
    if (m_forgottenSize != m_loadIds.size() || slot < m_forgottenFrom) m_forgottenFrom = slot;
    m_forgottenSize = m_loadIds.size();
}

void Archive::WriteWordArray(const std::vector<uint16_t>& words) {
    WriteCount(static_cast<uint32_t>(words.size()));
    for (uint16_t w : words) WriteWord(w);
}

std::vector<uint16_t> Archive::ReadWordArray() {
    const uint32_t n = ReadCount();
    Need(static_cast<size_t>(n) * 2, "WORDARRAY");
    std::vector<uint16_t> words(n);
    for (auto& w : words) w = ReadWord();
    return words;
}
