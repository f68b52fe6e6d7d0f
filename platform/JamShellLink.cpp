#include "JamShellLink.h"
