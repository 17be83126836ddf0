#pragma once
// Texts of the part store that the circuit's commands show too.

// A part that occupies a section of a device instance (a package) is not
// stored; what the user can store of it instead.
inline constexpr const char* kStorePackagedPartRefused =
    "Can't store parts with part-packages back to the database at this point in time.\n\n"
    "Its simulation model and its symbol can still be stored: select the part and choose Store "
    "Simulation Model To Database and Store Symbol To Database.";
