#pragma once

struct CalibrationState;

// The moving average of the calibration frames over the last AverageCount samples of
// MAP, petrol time and engine speed. Slot AverageIndex takes the sample; the index wraps
// at AverageCount, and from the first wrap on the average always spans AverageCount
// samples, before it only those stored since the last empty start.
void addAverageSample(CalibrationState &cal, float map, float petrolTime, float rpm);

// Empties the average: the next sample is the first.
void emptyAverage(CalibrationState &cal);
