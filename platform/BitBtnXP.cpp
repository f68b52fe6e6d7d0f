#include "BitBtnXP.h"
