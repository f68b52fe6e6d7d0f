#include "ShellExecute.h"
