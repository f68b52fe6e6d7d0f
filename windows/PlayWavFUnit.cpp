#include "PlayWavFUnit.h"
