#include "AboutBoxUnit.h"
