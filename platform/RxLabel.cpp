#include "RxLabel.h"
