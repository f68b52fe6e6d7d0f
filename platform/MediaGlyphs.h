#pragma once

#include <QIcon>

#include "MediaPlayer.h"

/// The coloured picture of a media button.
QIcon mediaButtonGlyph(TMPBtnType button);
