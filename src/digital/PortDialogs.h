#pragma once
// What the port parts' property dialogs show and give back. Each port kind
// fills one of these, runs it through RunDialog and writes the answers back
// into the part, its model and its trace (PortDialogs.cpp).
#include <cstdint>
#include <string>

// "Input port properties" of the input port and of the bidirectional port
// while it drives.
struct CInPortDlg {
    std::string name;
    int32_t fullPicture = 0;
    int32_t bits = 0;
    std::string value;
    // 0 "Assert High", 1 "Assert Low".
    int32_t assert = -1;
    int32_t subcircuit = 0;
    // 0 "Decimal", 1 "Hexadecimal".
    int32_t format = -1;
    // Whether "Use Full Picture" is offered at all.
    int32_t showFullPicture = 0;

    // "# of Bits" as typed: 0 to 64, else the message and false.
    bool TakeBits(const std::string& text);
};

// "Input port properties" of the toggle, the DIP switch and the keypad:
// the value is hexadecimal.
struct CHexInPortDlg {
    std::string name;
    int32_t subcircuit = 0;
    std::string value;
};

// "Keypad with hold".
struct CKeypadHoldDlg {
    std::string holdTime;
    std::string name;
    std::string value;
};

// "Output port properties" of the output port, the probe and the
// bidirectional port while it watches.
struct COutPortDlg {
    int32_t assert = -1;
    std::string name;
    int32_t fullPicture = 0;
    int32_t subcircuit = 0;
    int32_t format = -1;
};

// The largest value a port of that many bits takes: 2^bits - 1; from 63
// bits on every value a 64-bit number holds; 0 for no bits.
int64_t PortValueLimit(int bits);
