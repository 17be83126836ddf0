#pragma once
// A growable 8-bit text buffer for text that grows a piece at a time. Each
// growth adds a step beyond the need and doubles the step, so long logs are
// not copied on every append.
//
// Its 32-bit length holds at most `LengthLimit` bytes. A plain buffer throws
// std::length_error rather than pass it; a log (an engine run's output, which
// grows as long as the run goes on) is cut there instead: it takes no more
// text, and a last line says where it was cut and how many lines it holds.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Archive.h"

class CChangingString : public Persistent {
    Z9_DECLARE_SERIAL(CChangingString)

public:
    enum class Overflow { Throw, CutLog };

    // A zeroed 100-byte buffer holding the empty text.
    CChangingString();
    explicit CChangingString(Overflow overflow);
    // A fresh buffer grown as Append grows it, holding the other's text.
    CChangingString(const CChangingString& other);
    CChangingString& operator=(const CChangingString& other);
    ~CChangingString() override;
    // The two trade their texts, buffers and revisions, without a copy: a
    // reader that takes a run's log over as the run goes.
    void Swap(CChangingString& other) noexcept;

    // A fresh zeroed 100-byte buffer; length 1, capacity 100, step 100.
    void Clear();
    void Append(std::string_view text);
    void AppendChar(char c);
    // Clear, then the text copied in.
    void Assign(std::string_view text);
    // A log that reached the limit: it ends with the note and takes no more
    // text until it is cleared.
    bool IsCut() const { return m_cut; }

    // Grows to needed + step when the capacity is below needed; the step
    // becomes the one given in every case.
    void Reserve(int32_t needed, int32_t step);
    // Writes one byte inside the buffer; a position outside it is ignored.
    void SetAt(int32_t position, char c);

    // Storing writes the text as one string; loading appends the stored text.
    void Serialize(Archive& ar) override;

    const char* GetText() const { return m_buffer ? m_buffer.get() : ""; }
    std::string_view View() const;
    std::string ToString() const { return std::string(View()); }
    // Characters held plus the terminating zero.
    int32_t GetLength() const { return m_length; }
    int32_t GetCapacity() const { return m_capacity; }
    int32_t GetStep() const { return m_step; }
    // Changes whenever the text changes by anything but an append, and
    // differs between buffers: a reader that took the text at one revision
    // and length takes only what was appended while the revision stays.
    uint64_t Revision() const { return m_revision; }

    // The most bytes a buffer holds, its terminating zero included: half the
    // 32-bit length. A test sets a smaller one, and 0 restores it.
    static int32_t LengthLimit();
    static void SetLengthLimit(int32_t limit);

private:
    void Fresh();
    void AppendBytes(const char* data, size_t size);
    // Writes the bytes at the end, growing by the growth rule.
    void Put(const char* data, size_t size);
    // The log's last line: what it holds, and that nothing follows.
    void CutHere();
    // The other buffer's text, for a copy.
    void CopyText(std::string_view text, bool cut);

    Overflow m_overflow = Overflow::Throw;
    bool m_cut = false;
    int32_t m_length = 1;
    int32_t m_capacity = 100;
    int32_t m_step = 100;
    uint64_t m_revision = 0;
    // Held with malloc's own functions: a growth reallocates in place or
    // moves the pages, where a new buffer would be filled byte by byte.
    struct FreeChars {
        void operator()(char* p) const;
    };
    std::unique_ptr<char[], FreeChars> m_buffer;
};
