// Random and truncated bytes through the value, string and token readers:
// every input either loads or fails with a load error, and nothing reads or
// writes outside its buffers (the sanitizers watch).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/ElementInList.h"
#include "model/MyObArray.h"
#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "model/TokenReaders.h"
#include "model/Value.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "results/ChangingString.h"
#include "rezer_support.h"

namespace {

using ByteBlock = std::vector<uint8_t>;

// Runs one archive reader over the bytes; only a load error may come out.
template <class Reader>
void Survives(const ByteBlock& bytes, Reader reader) {
    // Each reader gets an archive of its own, so it starts at the first byte whatever the reader
    // before it did. An exception of another type is not caught and fails the test.
    Archive ar(bytes);
    try {
        reader(ar);
    } catch (const ArchiveError&) {
    }
}

void ReadEverything(const ByteBlock& bytes) {
    Survives(bytes, [](Archive& ar) {
        CValue v;
        v.Serialize(ar);
    });
    Survives(bytes, [](Archive& ar) {
        CValue v;
        v.LoadStream(ar);
    });
    Survives(bytes, [](Archive& ar) { std::unique_ptr<Persistent> p(ar.ReadObject()); });
    Survives(bytes, [](Archive& ar) {
        CMyObArray array;
        array.Serialize(ar);
    });
    Survives(bytes, [](Archive& ar) {
        while (!ar.AtEnd()) ReadCountedString(ar);
    });
    Survives(bytes, [](Archive& ar) {
        // Smaller than some of the counted strings that can arrive, so the size passed in has to
        // limit the copy.
        char field[8];
        ReadCountedStringInto(ar, field, sizeof field);
    });
    Survives(bytes, [](Archive& ar) {
        ScaledValue s;
        ReadScaledValue(ar, s);
        CValue v;
        v.ReadScaledValue(ar);
    });
    Survives(bytes, [](Archive& ar) {
        CChangingString s;
        s.Serialize(ar);
    });
}

// Valid records to cut short and to damage.
std::vector<ByteBlock> SeedRecords() {
    // The records are written at the file version in force when this is called, so a caller that
    // wants them to match its readers sets the version first. Five values in three forms each, one
    // array and one mixed block make 17 seeds.
    std::vector<ByteBlock> seeds;
    CValue values[] = {CValue("4.7k", kValueReal, 1), CValue("True", kValueBool, 2),
                       CValue("-12", kValueInteger, 3), CValue("name", kValueString, 4),
                       CValue("1 2 3", kValueArray, 5)};
    values[0].SetDevValue("5%");
    values[0].SetLotDistribution("gauss");
    for (CValue& v : values) {
        Archive record;
        v.Serialize(record);
        seeds.push_back(record.Bytes());
        Archive stream;
        stream << v;
        seeds.push_back(stream.Bytes());
        Archive object;
        object.WriteObject(&v);
        seeds.push_back(object.Bytes());
    }
    auto* array = new CMyObArray;
    for (int i = 0; i < 3; ++i) (new CElementInList)->AddToList(*array);
    Archive arrayBytes;
    array->Serialize(arrayBytes);
    seeds.push_back(arrayBytes.Bytes());
    array->Release();
    Archive counted;
    // In turn a counted string with its length 5, a number with its four-byte suffix field, and a
    // length of -1 that the string readers have to survive.
    counted.WriteShort(5);
    counted.WriteRaw("hello", 5);
    counted.WriteFloat(47);
    counted.WriteRaw("K\0\0\0", 4);
    counted.WriteShort(-1);
    seeds.push_back(counted.Bytes());
    return seeds;
}

TEST(ReaderFuzz, TruncatedRecordsAtEveryLength) {
    for (uint16_t version : {uint16_t{20}, uint16_t{40}, uint16_t{100}, uint16_t{156}}) {
        for (bool templates : {false, true}) {
            FileVersionScope versions(version, version);
            TemplateArchiveFlag = templates;
            for (const ByteBlock& seed : SeedRecords()) {
                // The upper bound is included, so the whole record is read once too, besides all
                // the cut ones from 0 bytes up.
                for (size_t n = 0; n <= seed.size(); ++n) {
                    ReadEverything(ByteBlock(seed.begin(), seed.begin() + static_cast<long>(n)));
                }
            }
            TemplateArchiveFlag = false;
        }
    }
}

TEST(ReaderFuzz, DamagedAndRandomBytes) {
    std::mt19937 rng(20261212);
    std::uniform_int_distribution<int> byte(0, 255);
    const std::vector<ByteBlock> seeds = SeedRecords();
    for (int round = 0; round < 3000; ++round) {
        ByteBlock bytes;
        // Every third round uses 0 to 63 bytes of pure noise. The others take a seed and overwrite
        // 1 to 4 bytes, which gets deeper into the readers since the rest of the record still
        // makes sense.
        if (round % 3 == 0) {
            bytes.resize(static_cast<size_t>(byte(rng) % 64));
            for (auto& b : bytes) b = static_cast<uint8_t>(byte(rng));
        } else {
            bytes = seeds[static_cast<size_t>(round) % seeds.size()];
            const int flips = 1 + byte(rng) % 4;
            for (int f = 0; f < flips && !bytes.empty(); ++f) {
                // The position is drawn from 0 to 255 and wrapped to the record size, so in a
                // longer record only the first 256 bytes are ever changed.
                bytes[static_cast<size_t>(byte(rng)) % bytes.size()] =
                    static_cast<uint8_t>(byte(rng));
            }
        }
        // Odd rounds read at version 156, even ones at 30 to 128: round 98 gives 30 + 98 = 128,
        // round 100 gives 30 again.
        FileVersionScope versions(static_cast<uint16_t>(round % 2 ? 156 : 30 + round % 100), 156);
        TemplateArchiveFlag = round % 5 == 0;
        ReadEverything(bytes);
        TemplateArchiveFlag = false;
    }
}

std::string RandomText(std::mt19937& rng, size_t maxLength) {
    static const char alphabet[] = "0123456789.+-eEdDmMkKgGuUnNpPfFtTiIlL ;'\t\r\n()=\"xX{}[]/_\\";
    // sizeof counts the closing zero, so the last usable index is two less.
    std::uniform_int_distribution<size_t> pick(0, sizeof alphabet - 2);
    std::uniform_int_distribution<int> any(0, 255);
    std::string s(std::uniform_int_distribution<size_t>(0, maxLength)(rng), ' ');
    // About 20 in 256 characters are arbitrary bytes, zero bytes included; the rest come from the
    // alphabet of digits, signs, suffix letters, quotes and brackets.
    for (char& c : s) c = any(rng) < 20 ? static_cast<char>(any(rng)) : alphabet[pick(rng)];
    return s;
}

// Calls a buffer reader until the text is used up; each call must move on
// or give an empty token, so the loop is bounded.
template <class Reader>
void DrainBuffer(const std::string& text, Reader reader) {
    size_t pos = 0;
    for (size_t i = 0; i < text.size() + 4; ++i) {
        char stop = 0;
        const size_t before = pos;
        const std::string token = reader(text, pos, stop);
        // An ASSERT leaves only this function; the calling test goes on with its next reader.
        ASSERT_LE(token.size(), kMaxTokenLength);
        // A reader that has not moved would give the same result for ever, so the loop stops
        // there.
        if (pos == before || pos >= text.size()) break;
    }
}

TEST(ReaderFuzz, RandomTextThroughNumberAndTokenReaders) {
    QuietM quiet;
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        // One round in ten allows up to 3000 characters instead of 40, to put pressure on the
        // token length limit.
        const std::string text = RandomText(rng, round % 10 == 0 ? 3000 : 40);
        bool error = false;
        float mantissa = 0;
        int32_t power = 0;
        char suffix[4];
        ParseRezerNumber(text, error, mantissa, power, suffix);
        // Four bytes hold at most three letters and the closing zero.
        ASSERT_LT(std::strlen(suffix), 4u);
        IsRezerNumber(text);
        for (uint16_t type :
             {kValueBool, kValueInteger, kValueReal, kValueString, kValueLetterCode}) {
            CValue v(static_cast<short>(type), 0);
            v.Parse(text.c_str());
            // Both parses run on the same value, so the formatters below see what the second one
            // left behind.
            v.ParseCString(text);
            std::string target;
            v.FormatBareValue("P", target, false, nullptr);
            v.FormatModelParameter("P", target, false, nullptr, "f");
            v.GetDeckText(target, true, nullptr);
        }
        DrainBuffer(text, ReadTokenFromBuffer);
        DrainBuffer(text, ReadItemFromBuffer);
        DrainBuffer(text, [](std::string_view t, size_t& p, char& s) {
            return ReadWordFromBuffer(t, p, s).value_or("");
        });
        DrainBuffer(text, ReadRestOfLineFromBuffer);
        DrainBuffer(text, ReadFieldFromBuffer);
        DrainBuffer(text, ReadWordCountingLines);
        DrainBuffer(text, ReadWordStopAtComment);
        // The skip has to start from the character that ended the word, so stop is handed on as
        // the current character.
        DrainBuffer(text, [](std::string_view t, size_t& p, char& s) {
            std::string word = ReadWordCountingLines(t, p, s);
            char current = s;
            SkipBlanksToStatementEnd(t, p, current);
            return word;
        });
        // These two write into their own target; the empty token returned only satisfies
        // DrainBuffer, which here checks nothing but the progress of p.
        DrainBuffer(text, [](std::string_view t, size_t& p, char&) {
            CChangingString out;
            ReadTokenToCString(t, p, out);
            ReadLineToCString(t, p, out);
            return std::string();
        });
        std::string s = text;
        // The readers take what they read off the front of s; the count is there in case a call
        // takes nothing.
        for (size_t i = 0; i < text.size() + 2 && !s.empty(); ++i) {
            ReadSExprToken(s);
            ReadSExprList(s);
            ReadSExprBlock(s);
        }
        size_t pos = 0;
        ReadQuotedString(text, pos);
        ReadSExprBlockAt(text, pos);
        std::string hex = text;
        int out = 0;
        ParseHexText(hex, out);
        ParseHex64(text);
        ParseDecimal64(text);
    }
}

TEST(ReaderFuzz, RandomFilesThroughFileReaders) {
    std::mt19937 rng(11);
    for (int round = 0; round < 400; ++round) {
        const std::string text = RandomText(rng, 200);
        FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        for (int pass = 0; pass < 5; ++pass) {
            // rewind clears the end-of-file mark as well as the position, so each pass gets the
            // whole text again.
            std::rewind(f);
            std::string s;
            char stop = 0;
            switch (pass) {
                case 0:
                    while (ReadCountedStringText(f, s)) {
                    }
                    break;
                case 1: {
                    // The scaled-value reader has no file argument and reads from this global,
                    // which is reset before the file is closed.
                    OldTextFile = f;
                    ScaledValue v;
                    while (ReadScaledValueText(v)) ASSERT_LT(std::strlen(v.suffix), 4u);
                    OldTextFile = nullptr;
                    break;
                }
                case 2:
                    for (int i = 0; i < 300 && !std::feof(f); ++i) ReadTokenFromFile(f, stop);
                    break;
                case 3: {
                    int current = std::fgetc(f);
                    for (int i = 0; i < 300 && current != EOF; ++i) {
                        ReadTokenFromFileAfter(f, current);
                        // Without the extra fgetc a character that the skip stops at could come
                        // round again and again until the limit of 300.
                        if (current != EOF && !SkipBlanksToStatementEnd(f, current)) {
                            current = std::fgetc(f);
                        }
                    }
                    break;
                }
                default:
                    ReadTextFileToString(f, s);
                    break;
            }
        }
        std::fclose(f);
    }
}

TEST(ReaderFuzz, PrintersTakeAnyDouble) {
    std::mt19937_64 rng(3);
    const double specials[] = {0.0,
                               -0.0,
                               std::nan(""),
                               INFINITY,
                               -INFINITY,
                               std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::denorm_min(),
                               -999.0,
                               -99999.0};
    std::vector<double> values(std::begin(specials), std::end(specials));
    for (int i = 0; i < 2000; ++i) {
        uint64_t bits = rng();
        double d;
        // Random bit patterns can reach all kinds of doubles, also NaNs, infinities and denormals.
        // memcpy is the allowed way to read the bits as a double.
        std::memcpy(&d, &bits, sizeof d);
        values.push_back(d);
    }
    for (double d : values) {
        for (int digits : {-1, 0, 3, 10, 11}) {
            FormatExponential(d, static_cast<int16_t>(digits), true);
            FormatFixed(d, static_cast<int16_t>(digits), false);
            FormatWithScaleSuffix(d, digits, true);
            FormatWithScaleSuffixString(d, digits, false);
        }
        FormatWithScaleSuffixShort(d, true);
        CValue v;
        v.SetReal(d);
        v.SetRealScientific(d);
        CValue::TicksFor(d);
        std::string target;
        // The second argument runs from -5 to 74, so negative numbers and numbers above 64 are
        // covered.
        FormatBusValue(static_cast<int64_t>(rng()), static_cast<int>(rng() % 80) - 5, rng() % 2,
                       rng() % 2, target);
        FormatHex64(static_cast<int64_t>(rng()), target);
    }
}

}  // namespace
