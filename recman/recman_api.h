// The exports of RECMAN.DLL. Every function is stdcall (WINAPI) with an undecorated name and
// takes every argument by reference: numbers as pointers to 32-bit integers, texts as pointers
// to variables holding a byte string (a BSTR made with SysAllocStringByteLen, 8-bit text; the
// caller keeps ownership). rm_Op's record and key buffers are passed as their addresses (0 and
// length 0 when an operation needs no key). Results are statuses (recman_status.h) except:
// rm_Open returns a handle of 1 or more or a negated status, rm_Count and rm_FileSize return
// their number (a negated status for a bad handle), and rm_GetFileVer returns a new byte
// string that the caller frees with SysFreeString.
#ifndef RECMAN_RECMAN_API_H
#define RECMAN_RECMAN_API_H

#include <windows.h>
#include <oleauto.h>

#include <cstdint>

#ifdef VORLAN_BUILDING_RECMAN
#define RECMAN_API
#else
#define RECMAN_API __declspec(dllimport)
#endif

extern "C" {

RECMAN_API int32_t WINAPI rm_Create(BSTR* fileName, BSTR* definition, int32_t* reserved);
RECMAN_API int32_t WINAPI rm_Open(BSTR* fileName, int32_t* mode);
RECMAN_API int32_t WINAPI rm_Close(int32_t* handle);
RECMAN_API int32_t WINAPI rm_Count(int32_t* handle);
RECMAN_API int32_t WINAPI rm_FileSize(int32_t* handle);
RECMAN_API BSTR WINAPI rm_GetFileVer(int32_t* handle);
RECMAN_API int32_t WINAPI rm_SetKeyPath(int32_t* handle, int32_t* key);
RECMAN_API int32_t WINAPI rm_Op(int32_t* op, int32_t* handle, void* record, int32_t* recordLength,
                                void* key, int32_t* keyLength, int32_t* keyNumber);
// Bulk read: up to *count records of key *keyNumber's order in one call, starting as *op says
// (Get First/Last, or Get Next/Previous from the current record), each in *recordLength bytes
// of `records` (cut or zero-padded; 0 reads the order only), each record's number into
// `numbers` (64-bit, may be 0). *count returns how many were read; the result is the status
// (0 all read, 9 the order ended first, else the failure met after the records delivered).
RECMAN_API int32_t WINAPI rm_GetMany(int32_t* op, int32_t* handle, void* records,
                                     int32_t* recordLength, uint64_t* numbers, int32_t* count,
                                     int32_t* keyNumber);
// Batch form on the file of `handle` (which must be writable): the writes of every handle
// until rm_CommitBatch are made durable together; rm_AbortBatch drops all of them.
RECMAN_API int32_t WINAPI rm_BeginBatch(int32_t* handle);
RECMAN_API int32_t WINAPI rm_CommitBatch(int32_t* handle);
RECMAN_API int32_t WINAPI rm_AbortBatch(int32_t* handle);

}  // extern "C"

#endif
