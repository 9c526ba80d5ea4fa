#pragma once
#include <QString>

// The workstation's computer name as the system reports it (at most 15 characters).
QString WorkstationName();
