#pragma once
// Parses the text that ngspice prints for the device and model listings and
// for the Fourier command, and writes it as the engine's tagged blocks.

#include <string>
#include <vector>

#include "OutputSink.h"

// One block of a device or model listing: a type and its members, with one
// row of values per property (one value per member).
struct ListingBlock {
    std::string typeName;
    std::vector<std::string> members;
    std::vector<std::string> modelNames;  // device listings: each device's model
    struct Row {
        std::string name;
        std::vector<std::string> values;
    };
    std::vector<Row> rows;
};

// Lines as ngspice prints them for "show" (models = false) or "showmod".
std::vector<ListingBlock> ParseListing(const std::vector<std::string>& lines, bool models);

// ">DEVICETYPE"/">MODELTYPE" blocks with their member, model and property lists.
void WriteListing(ProtocolText& out, const std::vector<ListingBlock>& blocks, bool models);

struct FourierTable {
    std::string vector;
    std::string summary;  // the harmonics/THD line
    struct Row {
        double frequency, magnitude, phase, normMagnitude, normPhase;
    };
    std::vector<Row> rows;
};

std::vector<FourierTable> ParseFourier(const std::vector<std::string>& lines);
