#include "JamShellList.h"
