#include "graphview/ViewTitle.h"

std::string BuildViewTitle(std::string_view base, int runNumber, std::string_view analysisName) {
    std::string title(base);
    title += '-';
    title += analysisName;
    title += '-';
    title += std::to_string(runNumber);
    return title;
}
