#pragma once
// Turns the workbench's deck into what ngspice takes: line ends and
// indentation removed, boolean options in ngspice's form, and the analysis
// cards taken out so each can run on a circuit load of its own, in the
// deck's order (ngspice runs the cards of one load in an order of its own,
// and two sensitivity cards in one load corrupt its heap). The listing and
// Fourier cards become commands run after the analyses. Cards that run an
// analysis several times (stepped, Monte Carlo) are read into what changes
// between the runs; tolerances are taken out of the cards into a table
// the Monte Carlo runs draw from. Cards this engine cannot run are kept
// aside so they can be reported by name.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "DeckSource.h"
#include "SeriesCards.h"
#include "Tolerances.h"

enum class CardKind { Op, Dc, Ac, Tran, Tf, Sens, Noise, Pz, Disto, Show, ShowMod, Series };

struct AnalysisCard {
    CardKind kind;
    std::string text;   // the card as ngspice gets it (continuations joined)
    SeriesCard series;  // Series: the runs; text is then the card each run loads
    // Tran: its points are also sent resampled onto the grid of its step,
    // for these vectors (all when empty).
    bool linearize = false;
    std::string linearizeList;
};

// A digital source model whose time-value table lies in a file.
struct VectorFileSource {
    size_t line = 0;   // its card in circuit
    std::string path;  // as the card names it
};

struct TranslatedDeck {
    std::string title;
    std::vector<std::string> circuit;    // everything else, in order, without ".end"
    std::vector<AnalysisCard> analyses;  // in deck order
    std::vector<std::string> fourier;    // ".four" cards, run after each transient
    std::vector<std::string> refused;    // cards this engine cannot run: the card, then why
    ToleranceTable tolerances;           // for Monte Carlo runs
    bool hasSeed = false;                // ".options seed = n": repeatable Monte Carlo runs
    uint64_t seed = 0;
    std::vector<VectorFileSource> vectorFiles;
    bool hasEventParts = false;       // code-model instances (digital parts, bridges)
    std::vector<std::string> errors;  // refused commands, unread included files
    bool complete = true;             // every included file was read
};

// text: the deck lines (a ">NETLIST"/">ENDNET" frame is dropped when present).
// wide: also keep device currents (".options savecurrents").
// reader: how included files are read.
TranslatedDeck TranslateDeck(std::string_view text, bool wide,
                             const IncludeReader& reader = ReadIncludeFile);

// The lines of one circuit load: title, circuit, the card (when given),
// ".end". They view the deck's own texts (each ends in a NUL), so a load
// copies no line of the deck.
std::vector<std::string_view> CircuitLines(const TranslatedDeck& deck, const AnalysisCard* card);

// ".options a = 1 b = true c = false" -> ".options a=1 b"; empty when no
// option is left.
std::string TranslateOptionsCard(std::string_view card);

// Lower-cased first word of a card.
std::string CardWord(std::string_view card);
