#include "ShellBrowser.h"
