#ifndef ZBINARYDIALECTSETTING_P_H
#define ZBINARYDIALECTSETTING_P_H

// The binary unit dialect the user picked: the key "Locale/BinaryUnitDialect"
// of the settings file "zavoglobals" in the generic configuration
// locations. Every call sees the file as it is, but reads it only when it
// is another file (another location or inode) or its size or time stamps
// changed since the last reading in this thread: where nothing changed, a
// call costs a stat of the file.
class ZBinaryDialectSetting
{
public:
    // The stored value (not checked), or 0 (IEC) when there is no file.
    static int current();
};

#endif
