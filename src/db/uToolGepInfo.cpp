/*
 * Reports the host name Qt gives, cut to fifteen characters.
 */
#include "db/uToolGepInfo.h"

#include <QSysInfo>

QString WorkstationName() { return QSysInfo::machineHostName().left(15); }
