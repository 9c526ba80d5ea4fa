#pragma once
// Loading the national postal service's list of postal codes into the city table.
#include <QString>

class TMintaDm;

struct TCityImportResult {
    int stored = 0;
    int skipped = 0; // lines without a city or a four-digit postal code
};

// Reads a CSV file (";" or "," separated, UTF-8 or Windows-1250) whose header names the postal code
// ("IRSZ", "Irányítószám"), the place ("Település", "Helység", "Város") and the county ("Megye")
// columns, and stores every line in one transaction; a city already listed with the code is updated.
TCityImportResult ImportCities(TMintaDm& module, const QString& fileName);
