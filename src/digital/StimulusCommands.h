#pragma once
// The commands a stimulus command file or a test-vector file turns into:
// reset the run, advance time, drive an input port. The results document
// reads a file into a list of them, runs the list once and frees it.
#include <cstdint>
#include <string>

#include "model/ElementInList.h"

class CDigitalSimResDoc;
class CCktDoc;

class TCommand : public CElementInList {
    Z9_DECLARE_DYNAMIC(TCommand)
public:
    explicit TCommand(CDigitalSimResDoc* owner) : results(owner) {}
    // False abandons the rest of the run.
    virtual bool Execute() { return true; }
    CElementInList* Clone() const override { return nullptr; }

    CDigitalSimResDoc* results = nullptr;

protected:
    CCktDoc* Circuit() const;
};

class TResetCommand : public TCommand {
    Z9_DECLARE_DYNAMIC(TResetCommand)
public:
    using TCommand::TCommand;
    bool Execute() override;
};

class TGoCommand : public TCommand {
    Z9_DECLARE_DYNAMIC(TGoCommand)
public:
    TGoCommand(CDigitalSimResDoc* owner, int64_t ticks) : TCommand(owner), duration(ticks) {}
    bool Execute() override;
    // Ticks of 0.1 ns; 64-bit so long runs fit.
    int64_t duration = 0;
};

class TSetCommand : public TCommand {
    Z9_DECLARE_DYNAMIC(TSetCommand)
public:
    using TCommand::TCommand;
    bool Execute() override;
    int32_t partIndex = -1;
    // Absolute ticks; -1 applies at once.
    int64_t time = -1;
    int32_t strength = 3;
    int64_t value = 0;
};

// The value syntax of both files: a level ("-" no value -3, "X" unknown
// -1, else hexadecimal for ParseHexLevelValue or decimal for
// ParseDecimalLevelValue), optionally a comma and a strength letter.
struct LevelValue {
    int64_t value = 0;
    int32_t strength = 3;
};
LevelValue ParseHexLevelValue(const std::string& word);
LevelValue ParseDecimalLevelValue(const std::string& word);

// The longest port name and the longest value or number word.
inline constexpr size_t kMaxNameWord = 51;
inline constexpr size_t kMaxValueWord = 19;
