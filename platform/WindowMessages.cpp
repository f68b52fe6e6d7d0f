#include "WindowMessages.h"
