#pragma once

// A panel saved as a sample: its part of the snapshot (panel_part.h), taken
// from and opened into the session (sample_session.h), the figures the lists
// show (key_figures.h). One header per job; this one gathers them.
#include "fields/key_figures.h"
#include "fields/panel_part.h"
#include "fields/sample_session.h"
