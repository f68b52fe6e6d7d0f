#include "JamShellTree.h"
