/*
 * Records and operations of the TQD2810 controller library.
 *
 * The three records are exchanged as raw memory, so their layouts are binary
 * formats: every offset below is checked at compile time. All values are
 * little-endian.
 *
 * Every operation returns a signed 32-bit result and takes the controller id
 * first. 0 means success (Get_Machine_Status: a positive value means the record
 * was filled); failures are the negative TQD_ERR_* codes below.
 */
#ifndef TQD2810API_H
#define TQD2810API_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#  define TQD2810_CALL __stdcall
#  if defined(TQD2810_BUILDING_LIBRARY)
#    define TQD2810_API __declspec(dllexport)
#  else
#    define TQD2810_API __declspec(dllimport)
#  endif
#else
#  define TQD2810_CALL
#  define TQD2810_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------- records */

#pragma pack(push, 4)

/* Live status of one controller (660 bytes). */
typedef struct machine_status {
    float real_pos[3];          /* actual position of X, Y, Z */
    float real_speed[3];        /* actual speed of X, Y, Z */
    uint32_t input_status;      /* bits 0..3: IN0..IN3, a clear bit means active */
    uint32_t reserved0;
    uint32_t limit_n_status;    /* bits 0..2: negative limit switch of X, Y, Z */
    uint32_t limit_p_status;    /* bits 0..2: positive limit switch of X, Y, Z */
    int32_t machine_run_status; /* bit 0 manual mode, bit 1 program running */
    int32_t axis_status[3];     /* TQD_AXIS_* bits of X, Y, Z */
    uint32_t reserved1;
    char file_name[20][30];     /* stored programs, NUL-terminated, empty = none */
} machine_status;

/* Parameter set (92 bytes). */
typedef struct device_para {
    uint32_t id;
    uint32_t baud232;
    uint32_t baud485;
    char ip[15];                /* dotted text, zero-padded, no terminator when full */
    uint8_t padding;
    int32_t port;
    int32_t div[3];
    int32_t lead[3];
    int32_t soft_limit_max[3];
    int32_t soft_limit_min[3];
    int32_t home_time[3];
} device_para;

/* Version set (12 bytes). */
typedef struct version_info {
    uint32_t firmware_version;
    uint32_t library_version;
    uint32_t serial_number;
} version_info;

#pragma pack(pop)

/* Bits of each axis_status word. */
enum {
    TQD_AXIS_RUNNING = 0x1,
    TQD_AXIS_PAUSED = 0x2,
    TQD_AXIS_STOPPED = 0x8,
    TQD_AXIS_LIMIT_N = 0x10,
    TQD_AXIS_LIMIT_P = 0x20,
    TQD_AXIS_HOME_DONE = 0x40,
    TQD_AXIS_HOMING = 0x80,
    TQD_AXIS_LIMIT_N_CLEAR = 0x200,
    TQD_AXIS_LIMIT_P_CLEAR = 0x400,
    TQD_AXIS_NOT_HOMED = 0x800,
    TQD_AXIS_HOME_TIMEOUT = 0x1000
};

/* Bits of machine_run_status. */
enum {
    TQD_RUN_MANUAL = 0x1,
    TQD_RUN_AUTO = 0x2
};

/* Kinds of TQD2810_Download_File. */
enum {
    TQD_FILE_FIRMWARE = 1,
    TQD_FILE_PROGRAM = 2
};

/* Sizes of stored names and files. */
enum {
    TQD_MAX_PROGRAMS = 20,
    TQD_MAX_NAME_BYTES = 29,
    TQD_PROGRAM_RECORD_BYTES = 20,
    TQD_MAX_PROGRAM_BYTES = 20 * 10000,   /* 10000 rows */
    TQD_MAX_FIRMWARE_BYTES = 1024 * 1024
};

/* How long a call other than Open_Device and Download_File waits for the
 * controller's answer before it returns TQD_ERR_TIMEOUT. */
enum { TQD_CALL_TIMEOUT_MS = 100 };

/* ------------------------------------------------------------ result codes */

/* Every failure of every operation is one of these; docs/error-codes.md
 * explains when each is returned. */
enum {
    TQD_OK = 0,
    TQD_ERR_NOT_OPEN = -1,          /* id was never opened or is closed */
    TQD_ERR_ALREADY_OPEN = -2,      /* Open_Device on an id that is open */
    TQD_ERR_BAD_ARGUMENT = -3,      /* null pointer, axis or mode out of range */
    TQD_ERR_BAD_ADDRESS = -4,       /* text is not a dotted IPv4 address, bad port */
    TQD_ERR_CONNECT = -5,           /* nothing accepted the connection */
    TQD_ERR_TIMEOUT = -6,           /* the controller did not answer in time */
    TQD_ERR_LINK_LOST = -7,         /* connection broke; reconnect is pending */
    TQD_ERR_PROTOCOL = -8,          /* malformed or unexpected reply */
    TQD_ERR_REFUSED = -9,           /* the controller refused the request */
    TQD_ERR_FILE_UNREADABLE = -10,  /* local file missing or unreadable */
    TQD_ERR_FILE_TOO_LARGE = -11,   /* file over TQD_MAX_*_BYTES */
    TQD_ERR_STORAGE_FULL = -12,     /* 20 programs are stored already */
    TQD_ERR_BAD_NAME = -13,         /* empty, too long, path separator, ".." */
    TQD_ERR_NO_SUCH_PROGRAM = -14,  /* name is not stored */
    TQD_ERR_PROGRAM_RUNNING = -15,  /* a program runs; request not allowed now */
    TQD_ERR_BAD_PROGRAM = -16,      /* compiled file length not a multiple of 20 */
    TQD_ERR_BAD_FIRMWARE = -17,     /* firmware image header, length or CRC wrong */
    TQD_ERR_UNKNOWN_OPERATION = -18,/* the controller does not know the request */
    TQD_ERR_VERSION = -19,          /* controller speaks another protocol version */
    TQD_ERR_BAD_KIND = -20,         /* Download_File kind is neither 1 nor 2 */
    TQD_ERR_OUT_OF_MEMORY = -21,
    TQD_ERR_STALLED = -22           /* controller stopped answering; reconnect is pending */
};

/* ------------------------------------------------------------- operations */

TQD2810_API int TQD2810_CALL TQD2810_Open_Device(int id, const char *ip, int port);
TQD2810_API int TQD2810_CALL TQD2810_Close_Device(int id);
TQD2810_API int TQD2810_CALL TQD2810_Get_Machine_Status(int id, machine_status *status);
TQD2810_API int TQD2810_CALL TQD2810_Get_Device_Para(int id, device_para *para);
TQD2810_API int TQD2810_CALL TQD2810_Set_Device_Para(int id, const device_para *para);
TQD2810_API int TQD2810_CALL TQD2810_Get_Version_Info(int id, version_info *info);
TQD2810_API int TQD2810_CALL TQD2810_Jog_Single_Axis(int id, int axis, float position, float speed,
                                                     float acceleration, float deceleration, int mode);
TQD2810_API int TQD2810_CALL TQD2810_Home_Single_Axis(int id, int axis, float speed, float acceleration,
                                                      float fall, int direction);
TQD2810_API int TQD2810_CALL TQD2810_Stop_Single_Axis(int id, int axis, int mode);
TQD2810_API int TQD2810_CALL TQD2810_Pause_Run(int id, int axis);
TQD2810_API int TQD2810_CALL TQD2810_Resume_Run(int id, int axis);
TQD2810_API int TQD2810_CALL TQD2810_Set_Output(int id, int output, int level);
TQD2810_API int TQD2810_CALL TQD2810_Line_2Axis(int id, int axisMask, float end1, float end2, float speed,
                                                float acceleration, float deceleration);
TQD2810_API int TQD2810_CALL TQD2810_Line_3Axis(int id, int axisMask, float endX, float endY, float endZ,
                                                float speed, float acceleration, float deceleration);
TQD2810_API int TQD2810_CALL TQD2810_Arc_2Axis(int id, int axisMask, float end1, float end2, float centre1,
                                               float centre2, float radius, float speed, float acceleration,
                                               float deceleration, int direction);
TQD2810_API int TQD2810_CALL TQD2810_Download_File(int id, const char *path, int kind);
TQD2810_API int TQD2810_CALL TQD2810_Start_Auto_Run(int id, const char *name);
TQD2810_API int TQD2810_CALL TQD2810_Stop_Auto_Run(int id);
TQD2810_API int TQD2810_CALL TQD2810_Delete_Script_File(int id, const char *name);
TQD2810_API int TQD2810_CALL TQD2810_Check_Axis_Is_Stop(int id, int axis);

#ifdef __cplusplus
} /* extern "C" */

/* The layouts are binding: prove them where the compiler can. */
static_assert(sizeof(machine_status) == 660, "machine_status is 660 bytes");
static_assert(offsetof(machine_status, real_pos) == 0, "real_pos");
static_assert(offsetof(machine_status, real_speed) == 12, "real_speed");
static_assert(offsetof(machine_status, input_status) == 24, "input_status");
static_assert(offsetof(machine_status, limit_n_status) == 32, "limit_n_status");
static_assert(offsetof(machine_status, limit_p_status) == 36, "limit_p_status");
static_assert(offsetof(machine_status, machine_run_status) == 40, "machine_run_status");
static_assert(offsetof(machine_status, axis_status) == 44, "axis_status");
static_assert(offsetof(machine_status, file_name) == 60, "file_name");

static_assert(sizeof(device_para) == 92, "device_para is 92 bytes");
static_assert(offsetof(device_para, id) == 0, "id");
static_assert(offsetof(device_para, baud232) == 4, "baud232");
static_assert(offsetof(device_para, baud485) == 8, "baud485");
static_assert(offsetof(device_para, ip) == 12, "ip");
static_assert(offsetof(device_para, port) == 28, "port");
static_assert(offsetof(device_para, div) == 32, "div");
static_assert(offsetof(device_para, lead) == 44, "lead");
static_assert(offsetof(device_para, soft_limit_max) == 56, "soft_limit_max");
static_assert(offsetof(device_para, soft_limit_min) == 68, "soft_limit_min");
static_assert(offsetof(device_para, home_time) == 80, "home_time");

static_assert(sizeof(version_info) == 12, "version_info is 12 bytes");
static_assert(offsetof(version_info, firmware_version) == 0, "firmware_version");
static_assert(offsetof(version_info, library_version) == 4, "library_version");
static_assert(offsetof(version_info, serial_number) == 8, "serial_number");
#endif

#endif /* TQD2810API_H */
