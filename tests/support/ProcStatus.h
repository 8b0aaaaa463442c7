#ifndef TEST_PROCSTATUS_H
#define TEST_PROCSTATUS_H

// Memory figures of this process from /proc/self/status, in KiB; -1 where
// /proc or the field is missing. Tests use them to show that a hostile size
// did not make a load reserve or touch memory it had no use for.
long procStatusKiB(const char* field);

// Resident memory now (VmRSS).
inline long residentKiB() { return procStatusKiB("VmRSS:"); }
// Peak address space so far (VmPeak).
inline long vmPeakKiB() { return procStatusKiB("VmPeak:"); }

#endif
