/*
 * Flattens a deck into one list of cards, with included files expanded in place and command cards
 * dropped. ReadDeckSource cuts the frame, takes the first remaining line as title and hands the
 * rest to an Expander. Its Add walks the lines in order and calls Include for an include card,
 * which reads and splits that file and calls Add again one level deeper, so output keeps reading
 * order. Both write to one DeckSource and share the open command block state across files.
 * Problems are collected as messages and the walk goes on.
 */
#include "DeckSource.h"

#include "TextWords.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Deeper than any real library; stops a file that includes itself.
constexpr int kMaxIncludeDepth = 32;
// A refused card is named by its start.
constexpr size_t kMaxQuotedCard = 200;

using text_words::Lower;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The words of a card; a word in double or single quotes may hold blanks.
std::vector<std::string> CardWords(std::string_view card) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < card.size()) {
        while (i < card.size() && IsBlank(card[i])) ++i;
        if (i >= card.size()) break;
        if (card[i] == '"' || card[i] == '\'') {
            const char quote = card[i++];
            const size_t end = card.find(quote, i);
            words.emplace_back(card.substr(i, end == std::string_view::npos ? end : end - i));
            i = end == std::string_view::npos ? card.size() : end + 1;
        } else {
            const size_t begin = i;
            while (i < card.size() && !IsBlank(card[i])) ++i;
            words.emplace_back(card.substr(begin, i - begin));
        }
    }
    return words;
}

// Expects a trimmed card: a leading blank would give an empty word, and no card test in Add would
// match.
std::string FirstWord(std::string_view card) {
    size_t end = 0;
    while (end < card.size() && !IsBlank(card[end])) ++end;
    return Lower(card.substr(0, end));
}

// A path without a slash gives an empty folder, and Include then tries a relative name only as it
// stands.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash);
}

std::string Quoted(std::string_view card) {
    return card.size() > kMaxQuotedCard ? std::string(card.substr(0, kMaxQuotedCard)) + " ..."
                                        : std::string(card);
}

// Holds references only, so the reader and the result must outlive it. One instance serves a whole
// deck, since m_inControl has to carry over between files.
class Expander {
public:
    Expander(const IncludeReader& reader, DeckSource& out) : m_reader(reader), m_out(out) {}

    // Adds the lines of one file (or of one library section of it).
    void Add(std::vector<std::string>& lines, const std::string& file, int depth,
             const std::string* section) {
        const std::string folder = FolderOf(file);
        // Without a section the whole file is wanted, so both flags start true; with one, nothing
        // is kept until its heading is met.
        bool inSection = section == nullptr;
        bool skipping = false;  // a library section nobody asked for
        bool found = section == nullptr;
        for (std::string& line : lines) {
            // Tested before all other cards, so .lib, .include and .end inside a command block are
            // dropped too. A block still open when an included file ends goes on in the including
            // file until its .endc.
            if (m_inControl) {
                if (FirstWord(line).rfind(".endc", 0) == 0) m_inControl = false;
                continue;
            }
            const std::string word = FirstWord(line);
            if (word == ".lib" || word == ".endl") {
                std::vector<std::string> words = CardWords(line);
                if (word == ".endl") {
                    // The asked section is complete here, so the rest of the file is not looked
                    // at.
                    if (section && inSection) return;
                    skipping = false;
                    continue;
                }
                // The word count tells the two forms apart: ".lib tt" opens section tt, while
                // ".lib models.lib tt" reads section tt out of models.lib.
                if (words.size() == 2) {
                    // The start of a section: wanted only when it is the one asked for.
                    if (section && Lower(words[1]) == Lower(*section)) {
                        inSection = found = true;
                    } else {
                        // A file taken in by a plain include also comes here, so its named
                        // sections are left out and only the cards around them are kept.
                        skipping = true;
                    }
                    continue;
                }
                if (!inSection || skipping) continue;
                if (words.size() >= 3) Include(words[1], folder, file, depth, &words[2], line);
                continue;
            }
            if (!inSection || skipping) continue;
            if (word.rfind(".control", 0) == 0) {
                Refuse(".control ... .endc", file);
                m_inControl = true;
                continue;
            }
            if (word.rfind(".endc", 0) == 0) continue;  // a stray end of a block
            // ngspice runs a comment that starts "*#" as a command.
            if (line.rfind("*#", 0) == 0) {
                Refuse(line, file);
                continue;
            }
            if (word.rfind(".inc", 0) == 0) {
                std::vector<std::string> words = CardWords(line);
                if (words.size() < 2) {
                    Fail("The include card names no file: " + Quoted(line), file);
                    continue;
                }
                Include(words[1], folder, file, depth, nullptr, line);
                continue;
            }
            // An included file ends at its own ".end"; the deck's is kept.
            if (word == ".end" && !file.empty()) return;
            // Moves the text out, so the caller's lines are used up by this call.
            m_out.lines.push_back(std::move(line));
        }
        if (section && !found) Fail("The library section " + *section + " is not in " + file, {});
    }

private:
    void Include(const std::string& name, const std::string& folder, const std::string& from,
                 int depth, const std::string* section, const std::string& card) {
        // The deck has depth 0 and each file one more than its includer. A file at depth 32 is
        // still read, but its own include cards fail here, which ends a file that includes itself.
        if (depth >= kMaxIncludeDepth) {
            Fail("Files include each other too deeply at: " + Quoted(card), from);
            return;
        }
        std::vector<std::string> candidates;
        if (!name.empty() && name[0] == '/') {
            candidates.push_back(name);
        } else if (name.rfind("~/", 0) == 0 && std::getenv("HOME")) {
            // Dropping only the "~" keeps the slash: with HOME=/home/u, "~/m.lib" becomes
            // /home/u/m.lib. With HOME unset the name is treated as relative.
            candidates.push_back(std::string(std::getenv("HOME")) + name.substr(1));
        } else {
            if (!folder.empty()) candidates.push_back(folder + "/" + name);
            candidates.push_back(name);
        }
        std::string text, reason, firstReason;
        for (const std::string& path : candidates) {
            if (m_reader(path, text, reason)) {
                std::vector<std::string> lines = SplitDeckLines(text);
                text.clear();
                // The first readable candidate is final: if the section is missing from it, Add
                // reports that and the next candidate is not tried.
                Add(lines, path, depth + 1, section);
                return;
            }
            // Keeps the reason for the preferred path, which a later candidate's failure would
            // otherwise replace.
            if (firstReason.empty()) firstReason = reason;
        }
        Fail("Cannot read the included file " + name + ": " + firstReason, from);
    }

    static std::string Where(const std::string& file) {
        return file.empty() ? std::string{} : " (in " + file + ")";
    }

    // Unlike Fail, leaves complete as it is: a refused command is reported but does not count as
    // missing circuit text.
    void Refuse(std::string_view card, const std::string& file) {
        m_out.errors.push_back("A deck may not run commands; left out: " + Quoted(card) +
                               Where(file));
    }

    void Fail(const std::string& message, const std::string& file) {
        m_out.errors.push_back(message + Where(file));
        m_out.complete = false;
    }

    const IncludeReader& m_reader;
    DeckSource& m_out;
    bool m_inControl = false;
};

}  // namespace

std::vector<std::string> SplitDeckLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos <= text.size()) {
        // Either character ends a line, so "\r\n" yields an extra empty line that is dropped
        // below.
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = Trim(text.substr(pos, end - pos));
        if (!line.empty()) lines.emplace_back(line);
        if (end == text.size()) break;
        pos = end + 1;
    }
    return lines;
}

bool ReadIncludeFile(const std::string& path, std::string& text, std::string& reason) {
    text.clear();
    // Without O_NONBLOCK, opening a pipe that has no writer would block here, before the file type
    // can be checked.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = "not a file";
        close(fd);
        return false;
    }
    // The size is only a hint; the loop reads until read returns 0, so a file that changes length
    // meanwhile is handled.
    text.reserve(static_cast<size_t>(info.st_size));
    char chunk[65536];
    ssize_t n;
    while ((n = read(fd, chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) text.append(chunk, static_cast<size_t>(n));
    // Taken before close, which may change errno.
    if (n < 0) reason = std::strerror(errno);
    close(fd);
    return n == 0;
}

DeckSource ReadDeckSource(std::vector<std::string> lines, const IncludeReader& reader) {
    DeckSource source;
    // The frame: what stands before ">NETLIST" and after ">ENDNET" is not deck.
    size_t begin = 0, end = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        // Eight characters cover ">netlist" exactly; ">endnet" has seven and is matched as a
        // prefix.
        const std::string head = Lower(std::string_view(lines[i]).substr(0, 8));
        if (head == ">netlist") begin = i + 1;
        if (head.rfind(">endnet", 0) == 0) {
            end = i;
            break;
        }
    }
    // An empty deck or empty frame returns no title, lines or errors, and complete stays true.
    if (begin >= end) return source;
    // The first line is always taken as title, even if it looks like a card.
    source.title = std::move(lines[begin]);
    // A deck whose first line says so is read by ngspice as a command script.
    if (Lower(std::string_view(source.title).substr(0, 10)) == "*ng_script") {
        source.errors.push_back("A deck may not run commands; left out: " + Quoted(source.title));
        source.title.clear();
    }
    std::vector<std::string> body(std::make_move_iterator(lines.begin() + begin + 1),
                                  std::make_move_iterator(lines.begin() + end));
    lines.clear();
    lines.shrink_to_fit();
    // The empty file name marks the deck itself: its ".end" is kept and messages name no file.
    Expander(reader, source).Add(body, {}, 0, nullptr);
    return source;
}
