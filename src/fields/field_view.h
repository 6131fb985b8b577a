#pragma once

// What the field's view shows, as texts and shapes: the shells lay them out
// and draw them, and compute nothing of their own. One header per job; this
// one gathers them for a shell that shows all of it.
#include "fields/chart_svg.h"
#include "fields/field_chart.h"
#include "fields/field_forecast.h"
#include "fields/field_list.h"
#include "fields/field_report.h"
#include "fields/field_rows.h"
#include "fields/sample_messages.h"
#include "fields/season_csv.h"
