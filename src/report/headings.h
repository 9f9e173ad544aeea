// The description of the program and the heading of every page.
#pragma once

#include "format/record_writer.h"
#include "model/design.h"

// Once per run: the ten lines that describe the program.
void printDescription(RecordWriter& writer);

// Once per page, for the population size N: title, input echo, previously
// collected data with their average capture probability, and the table
// header. The title opens with the digit 0 on the run's first page and 1
// on every later one, a line printer's carriage control: a blank line
// before it, a new page.
void printPageHeading(RecordWriter& writer, const Design& design, double N, bool first_page);
