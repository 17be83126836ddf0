#pragma once
// Signals entered in a result before its run, because the run is expected
// to deliver them: when the run ends without data for one, it goes again.
// The mark is kept beside the signals, by result, so the signal record and
// its archive stay as they are.
class CSimulationResult;
class TSignal;

void MarkSignalExpected(const CSimulationResult& result, const TSignal& signal, bool expected);
bool IsSignalExpected(const CSimulationResult& result, const TSignal& signal);
// The result's marks go (its signals were released or replaced).
void ForgetExpectedSignals(const CSimulationResult& result);
