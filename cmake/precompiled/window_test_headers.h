// The window tests: the test set, the window set and Qt Test.
#pragma once

#include "test_headers.h"
#include "window_headers.h"

#include <QTest>
