#pragma once
// Turns the workbench's deck into what ngspice takes: line ends and
// indentation removed, boolean options in ngspice's form, and the analysis
// cards taken out so each can run on a circuit load of its own, in the
// deck's order (ngspice runs the cards of one load in an order of its own,
// and two sensitivity cards in one load corrupt its heap). The listing and
// Fourier cards become commands run after the analyses; cards this engine
// cannot run are kept aside so they can be reported by name.

#include <string>
#include <string_view>
#include <vector>

#include "DeckSource.h"

enum class CardKind { Op, Dc, Ac, Tran, Tf, Sens, Noise, Pz, Disto, Show, ShowMod };

struct AnalysisCard {
    CardKind kind;
    std::string text;  // the card as ngspice gets it (continuations joined)
};

struct TranslatedDeck {
    std::string title;
    std::vector<std::string> circuit;    // everything else, in order, without ".end"
    std::vector<AnalysisCard> analyses;  // in deck order
    std::vector<std::string> fourier;    // ".four" cards, run after each transient
    std::vector<std::string> refused;    // cards this engine cannot run, as written
    bool hasEventParts = false;          // code-model instances (digital parts, bridges)
    std::vector<std::string> errors;     // refused commands, unread included files
    bool complete = true;                // every included file was read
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
