#include "FilterComboBox.h"
