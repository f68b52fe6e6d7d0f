#include "MediaPlayer.h"
