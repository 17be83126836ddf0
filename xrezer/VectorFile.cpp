/*
 * Converts a digital source's table into the state words ngspice reads, and reads and writes whole
 * files. The conversion works on text alone and stops at the first bad line. The file functions
 * return false on failure and put the system's message into error.
 */
#include "VectorFile.h"

#include "TextWords.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "SeriesCards.h"

namespace {


// ngspice's state word for one bit; empty when the word is none.
std::string StateWord(std::string_view word) {
    // Examples: "1" becomes "1s", "0Z" becomes "0z", "X" becomes "Us" and "1x" becomes "1u".
    if (word.empty() || word.size() > 2) return {};
    char level = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    char strength = 's';
    if (word.size() == 2) {
        strength = static_cast<char>(std::tolower(static_cast<unsigned char>(word[1])));
        // An unknown strength is ngspice's undetermined one.
        if (strength == 'x') strength = 'u';
        if (strength != 's' && strength != 'r' && strength != 'z' && strength != 'u') return {};
    } else if (level == 'Z') {
        // A lone Z names a strength without a level, so the level is undetermined.
        return "Uz";
    }
    if (level == 'X') level = 'U';
    if (level != '0' && level != '1' && level != 'U') return {};
    return std::string(1, level) + strength;
}

}  // namespace

std::string ConvertVectorTable(std::string_view text, std::string& error) {
    error.clear();
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    size_t number = 0;
    size_t width = 0;
    while (!text.empty()) {
        const size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        // Blank and comment lines count too, so an error names the line as an editor shows it.
        ++number;
        std::vector<std::string_view> words = text_words::WordViews(line);
        if (words.empty()) continue;
        if (words[0][0] == '*') {
            // Removes the CR of a CR LF ending; on data lines splitting into words has already
            // dropped it.
            while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
                line.remove_suffix(1);
            out.append(line.substr(line.find('*')));
            out += "\n";
            continue;
        }
        const std::string where = "line " + std::to_string(number) + ": ";
        double time = 0;
        if (!ParseDeckNumber(words[0], time)) {
            error = where + "\"" + std::string(words[0]) + "\" is no time";
            return {};
        }
        if (words.size() < 2) {
            error = where + "a time without states";
            return {};
        }
        // The first data line fixes the number of states that each later one must have.
        if (width == 0) width = words.size() - 1;
        if (words.size() - 1 != width) {
            error = where + std::to_string(words.size() - 1) + " states where earlier lines have " +
                    std::to_string(width);
            return {};
        }
        // The time was parsed only as a check and is passed on as written, so no digits change.
        out.append(words[0]);
        for (size_t i = 1; i < words.size(); ++i) {
            const std::string state = StateWord(words[i]);
            if (state.empty()) {
                error = where + "\"" + std::string(words[i]) + "\" is no digital state";
                return {};
            }
            out += " " + state;
        }
        out += "\n";
    }
    // Unlike the other errors, this one can come with comment lines in the result, so callers must
    // go by error.
    if (width == 0) error = "it holds no time and state";
    return out;
}

// Appends to text without clearing it first, and what was read before a failure stays there.
bool ReadWholeFile(const std::string& path, std::string& text, std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    char chunk[65536];
    ssize_t n;
    while ((n = read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(n));
    // Taken before close, which may change errno.
    if (n < 0) error = std::strerror(errno);
    close(fd);
    return n == 0;
}

bool WriteWholeFile(const std::string& path, const std::string& text, std::string& error) {
    // An existing file is emptied first; the owner-only mode applies just to a newly created one.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // write may take only part of the data, so the loop goes on from what is done and repeats a
    // call that a signal interrupted.
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = std::strerror(errno);
            close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // Some file systems report a failed write only on close, so its result counts as well.
    if (close(fd) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}
