/*
 * Turns a numeric type code into a model object in two steps: a table gives the class name, then
 * the class record found under that name makes the object. Several codes can share one class, so
 * the code is also stored in the new object, where it still tells such models apart. A code that
 * is not in the table falls back to the base class name, while a class that cannot be made gives
 * null, which callers have to check.
 */
#include "digitalmodels/ModelFactory.h"

#include <algorithm>
#include <iterator>

#include "platform/Archive.h"

namespace {

// One row pairs a type code with the name under which the class is looked up. A class may appear
// in many rows, but a code belongs in one row only, because the search stops at the first match.
struct FactoryEntry {
    int code;
    const char* className;
};

// Codes missing here get a plain CDigitalModel, whose evaluation does
// nothing. A class is made through its run-time class record, so a device
// model class joins the factory by registering itself.
constexpr FactoryEntry kFactoryTable[] = {
    {2, "TUpDown"},
    {3, "TQuadMux"},
    {4, "TROM32"},
    {5, "TRAM16x4"},
    {6, "TCounter161"},
    {7, "TClockModel"},
    {8, "TGround"},
    {9, "T74381"},
    {10, "TPLDmodel"},
    {11, "TDecoder"},
    {12, "TEncoder"},
    {13, "TTriState"},
    {14, "TSubcktModel"},
    {15, "TInPortModel"},
    {16, "TOutPortModel"},
    {18, "TXOr"},
    {22, "TCkSRLatch"},
    {23, "TDFF4"},
    {24, "TDFF"},
    {25, "TJKFF_general"},
    {26, "TMux"},
    {27, "TDemux"},
    {28, "TUnivReg"},
    {29, "TAdder"},
    {30, "TComp"},
    {31, "TDualMux"},
    {32, "TNor4"},
    {33, "TXCeiverNI"},
    {34, "TDemux24"},
    {35, "TBB3Sx8"},
    {36, "TDLat3S"},
    {37, "TDFF3S"},
    {38, "TBB541"},
    {39, "TCompEq"},
    {40, "TCounter163"},
    {41, "TXCeiver646"},
    {42, "TPullUp"},
    {44, "TJKFF_general"},
    {45, "TXOr"},
    {46, "T393"},
    {47, "TJKFF_general"},
    {48, "TJKFFLS"},
    {49, "TQSR"},
    {50, "TROM256"},
    {51, "T181"},
    {52, "T182"},
    {53, "T280"},
    {54, "TRAM1024"},
    {58, "TAnd"},
    {59, "TAnd"},
    {60, "TOr"},
    {61, "TAnd"},
    {62, "TAnd"},
    {63, "TAnd"},
    {64, "TAnd"},
    {65, "TAnd"},
    {66, "TAnd"},
    {67, "TAnd"},
    {68, "TAnd"},
    {69, "TAnd"},
    {70, "TAnd"},
    {71, "TAnd"},
    {72, "TAnd"},
    {73, "TAnd"},
    {74, "TAnd"},
    {75, "TOr"},
    {76, "TAnd"},
    {77, "TOr"},
    {78, "TAnd"},
    {79, "TAnd"},
    {80, "TAnd"},
    {81, "TOr"},
    {82, "TOr"},
    {83, "T7442"},
    {84, "T7445"},
    {85, "T7447"},
    {88, "T7456"},
    {92, "T7451LS"},
    {94, "TXOr"},
    {97, "TOutPortModel"},
    {98, "T74192"},
    {99, "T74193"},
    {100, "T7473"},
    {101, "T7475"},
    {102, "T7477"},
    {103, "T74113"},
    {104, "T74123"},
    {105, "TBiDirectModel"},
    {109, "T7449"},
    {110, "T7482"},
    {111, "T7490"},
    {112, "T7491"},
    {113, "T7492"},
    {114, "T7493"},
    {115, "TSevenSegModel"},
    {121, "TRAM4K"},
    {122, "TROM4K"},
    {124, "TPullDown"},
    {126, "TKeypadModel"},
    {127, "TToggleModel"},
    {128, "TDIP8Model"},
    {129, "T74247"},
    {130, "TAnd"},
    {132, "TDFF4"},
    {131, "TAnd"},
    {133, "TAnd"},
    {135, "T468DFF"},
    {136, "T468DFF"},
    {137, "T468DFF"},
    {138, "TAnd"},
    {139, "TOr"},
    {140, "TDemux159"},
    {141, "TComp8"},
    {142, "TDemux137"},
    {143, "TAOIGate"},
    {144, "T7448"},
    {145, "T7441"},
    {146, "TEncoder147"},
    {147, "TCounter160"},
    {148, "TCounter162"},
    {149, "T7455"},
    {150, "T134"},
    {151, "TDFF8"},
    {152, "T135"},
    {153, "TJKFF276"},
    {154, "TMux298"},
    {155, "T176"},
    {156, "T177"},
    {157, "T164"},
    {158, "T396"},
    {159, "T436"},
    {160, "T259"},
    {161, "T265"},
    {162, "TComp677"},
    {163, "TVCC"},
    {164, "TKeypadModel"},
    {165, "TPortModel"},
    {166, "T7495"},
    {167, "T74191"},
};

}  // namespace

// Scans the table from the start, so the rows need no sorting; 132 stands before 131, for
// instance. Code 44 gives "TJKFF_general", and code 17, which has no row, gives "CDigitalModel".
// The result points at a string literal, so the caller must not free it.
const char* DigitalModelClassOfCode(int code) {
    const auto it = std::find_if(std::begin(kFactoryTable), std::end(kFactoryTable),
                                 [code](const FactoryEntry& entry) { return entry.code == code; });
    return it == std::end(kFactoryTable) ? "CDigitalModel" : it->className;
}

std::unique_ptr<CDigitalModel> CreateDigitalModelByClass(int code) {
    const ClassRecord* record = ClassRecord::Find(DigitalModelClassOfCode(code));
    // A record without a create function cannot make an object, so it is treated like a class that
    // was not found.
    if (record == nullptr || record->create == nullptr) return nullptr;
    // The object is owned from here on, so it is deleted if the cast below shows that it is not a
    // digital model.
    std::unique_ptr<Persistent> object(record->create());
    auto* model = dynamic_cast<CDigitalModel*>(object.get());
    if (model == nullptr) return nullptr;
    // Ownership passes from the base pointer to the typed one; without the release both would
    // delete the same object.
    object.release();
    std::unique_ptr<CDigitalModel> result(model);
    // Codes 25, 44 and 47 all make a TJKFF_general, and this id is what distinguishes them
    // afterwards.
    result->SetTypeId(static_cast<int16_t>(code));
    result->SetOwnerPart(nullptr);
    return result;
}
