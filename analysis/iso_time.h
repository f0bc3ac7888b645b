#pragma once

// The times of a measurement and its records, as ISO 8601 and for people.
#include "measurement/start_time.h"
