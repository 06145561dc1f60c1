<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>ConnectDevice</name>
    <message>
        <source>Dialog</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Device:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TQD2810</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Addr:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>127.0.0.1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>8088</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect at start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect this controller whenever the workbench starts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected before</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pick a controller to fill in its address and port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove the picked controller from this list (Del)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shift+C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CloseConnect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shift+X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DeviceList</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>English</source>
        <translation>中文</translation>
    </message>
    <message>
        <source>Recent Programs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New program in the controller tab in front</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Program...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open a program file in the controller tab in front</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the program in front to its own file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the program in front into a folder of your choice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+Shift+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close the workbench</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NewFile</name>
    <message>
        <source>FileName:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comfirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Device Operater Opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open TQD2810-%1Device Operater</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Single Para</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Home Para</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Line Para</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Arc Para</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Single Rel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Single Abs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Single Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start 2Line Inter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start 3Line Inter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start 2Arc CW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start 2Arc CCW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wait Axis Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sleep</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wait</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jump</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cycle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local Input Jump</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ex Input Jump</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local Output Op</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ex Output Op</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wait Axis Home Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds &quot;%2&quot;, which is not a valid number: nothing was sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Harwick VelMor-Controller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3Axis-Controller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect Success, Code：%1 Controller-IP：%2  Port：%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close Success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LinkStatus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DeviceStatus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XStatus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>YStatus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZStatus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XHome</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>YHome</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZHome</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XLimit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>YLimit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZLimit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unkown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home Overtime</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Limit +&amp;- Trigger</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Limit- Trigger</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Limit+ Trigger</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Limit+ No Trigger</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Limit- No Trigger</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Single-JOG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IO&amp;EXIO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Para</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RealtimeCurve</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SpeedCurve</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PosCurve</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X Y ZSpeed Curve</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X Y ZPos Curve</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language catalogue %1 could not be loaded: the language stays as it is</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controller: %1 Para Error, Can&apos;t Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controller: %1 Para Read Fail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controller: %1 Para Read Success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controller: %1 Para Set Fail, Err Code：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controller: %1 Para Set Success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Device Firm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firm(*.bin)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controller: %1 Start Download File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controller: %1 Update Success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controller: %1 Update Fail, Err Code：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect Fail, Controller-IP：%1  Port：%2, Err Code：%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Func</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Para1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Para2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Para3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Para4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Header Has No Row Count, %1 Row Lines Not Read, File Path：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Header Announces %1 Rows, File Holds %2 Row Lines, %3 Rows Read, File Path：%4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Row Lines Have Fewer Than Six Fields, File Path：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Is Not UTF-8 Text, Unreadable Bytes Replaced, File Path：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close Program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Program %1 Was Changed, Save It Before Closing?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Save Dir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Fail, File Path：%1, %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Success, File Path：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Program(*.tqd)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open File Fail, File Path：%1, %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open File Success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Row %1, %2: &quot;%3&quot; is not a whole number in the controller&apos;s range; the controller gets 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Row %1, %2: &quot;%3&quot; is not a number in the controller&apos;s range; the controller gets 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Row %1, %2: the parameter is empty; the controller gets 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Row %1, %2: command code %3 is not in the command list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Row %1, %2: row %3 is outside the program (rows 0 to %4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the program has more than %1 rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the compiled program is not a whole number of rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>error code %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>row %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ended after its last row</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ended at %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped by the controller: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The controller does not take this program: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelled after %1 of machine time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its sleep to pass</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>axes to finish their motions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>axes to complete homing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>all axes to come to rest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Still running after %1: waits at %2 for %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Still running after %1: loops over rows %2 to %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Still running after %1: loops at %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dry Run: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starts from: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outputs switched</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simulated %1 of at most %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simulated %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the model refused that parameter set and used its factory set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click to select row %1 in the table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run time: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>motions at rest after %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>axes still moving or paused at the end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Final position: X %1  Y %2  Z %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1  OUT%2 on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1  OUT%2 off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>none</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Not Save, Save And Compile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compile Fail, File Path：%1, %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compile Success, Please Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No File Choose, Can&apos;t Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Didn&apos;t Compile, Can&apos;t Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Fail, Err Code：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Fail, Err Code：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Fail, Err Code：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the controller&apos;s last reported positions and inputs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zero, no input active (the controller has not reported yet)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zero, no input active (no controller attached)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>factory parameter set (soft limits -1000 to 1000)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the controller&apos;s parameter set as last read or written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 reports a moving axis or a running program.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop and close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close and leave running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: axes, interpolated move and program stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: stop failed, %2 returned %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop every axis, interpolated move and program on every open controller (Esc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop All: no controller is open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop All: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Link lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste Refused: The Copied Rows Hold &quot;;&quot;, Which A Program Cell Cannot Hold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insert A Row Below The Current Row (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete The Current Row (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keyboard Jog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jog X with Left/Right, Y with Up/Down and Z with Page Up/Page Down while the view has the focus (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continuous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A chosen step moves an axis by exactly that distance per key press or click</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Program running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected</source>
        <translation></translation>
    </message>
    <message>
        <source>X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sample number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home time-out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moving</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not homed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Idle</source>
        <translation></translation>
    </message>
    <message>
        <source>success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the controller is not open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the controller is open already</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a value is out of range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the address or port is not valid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>nothing accepted the connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the controller did not answer in time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the link to the controller is lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a malformed or unexpected message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the controller refused the request in its present state</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is missing or unreadable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is too large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the controller stores 20 programs already</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the program name is not valid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no program of that name is stored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not allowed while a program runs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the compiled program is malformed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the firmware image is not valid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the controller does not know the request</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the controller speaks another protocol version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is neither firmware nor a program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the controller stopped answering</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown result code</source>
        <translation></translation>
    </message>
    <message>
        <source>Position</source>
        <translation></translation>
    </message>
    <message>
        <source>and %L1 more warnings; the first %L2 are shown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Controller Holds At Most %1 Rows: The First %1 Rows Read, %2 More Not Read, File Path：%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Row Lines Have Text After The Remarks Field, Not Read, File Path：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Row Lines Have A Command Code That Is Not A Number From 0 To 65535, Read As Another Code Or None, File Path：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Fields Longer Than %2 Characters, Cut, File Path：%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Carriage Returns Without A Line Feed (Line Ends Other Than CR LF Or LF), Read As Text, File Path：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Holds Text The Program Does Not Keep, Saving Would Change It, File Path：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The File Is Larger Than %1 MiB (%2 Bytes): Not A Program File Of At Most %3 Rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overwrite %1, which was not read completely?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace %1, which is not this program&apos;s own file?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Program %1 (Tab %2 Of %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Program %1 (Tab %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Refused, File Path：%1 Is The File Of %2, Not Of %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Cancelled, File Path：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compile Refused, File Path：%1 Is The Script Of %2, Not Of %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These programs were changed and not saved:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Program Name %1 Refused: A File Name Cannot Hold &quot;/&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Program Name %1 Refused: A File Name Cannot Hold A NUL Character</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Program Name %1 Refused: &quot;.&quot; And &quot;..&quot; Name Folders, Not Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Program Name Refused: It Is %1 Bytes Long, A Program Name Holds At Most %2 Bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Program %1 Was Changed Since Its Last Compile.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compile and Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download the Older Compiled Program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Stored Program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete program %1 from controller %2?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Firmware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load firmware image %1 into controller %2?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save The Program To Its Own File; A Program Never Saved Asks For A Folder (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save The Program Into A Folder Of Your Choice (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete The Chosen Stored Program From The Controller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (changed since compile)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changed since its last compile: Download asks whether to compile it first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Cancelled: Program %1 Changed Since Its Last Compile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Cancelled: %1 Stays On %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controller: %1 Update Cancelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 : %2 (at start)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 : %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The dock layout kept in %1 is not usable: the docks keep their places</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect At Start, Controller-IP：%1  Port：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings could not be written to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recent program %1 no longer exists: it is taken off the list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings file %1 could not be read: the workbench starts with its defaults (the damaged file is kept as %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings file %1 could not be read: the workbench starts with its defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting %1 = &quot;%2&quot; in %3 is not usable: its default is used</source>
    </message>
    <message>
        <source>Downloading %1 (%2), %3 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 answered %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controller %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controller %1: link lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controller %1: link back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controller %1: restarted while the link was lost, its positions are 0 and no axis is homed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the stop of %1 is not delivered yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the link is lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controller %1: stop of %2 not delivered, %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controller %1: stop of %2 arrived</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop not delivered: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controller %1: %2 not sent, %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tick two axes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TQD2810View</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>X Pos:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>color:rgb(0, 0, 0);
background-color:rgb(186, 186, 186);</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>color:rgb(0, 0, 0);
background-color:rgb(255, 147, 147);</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>color:rgb(0, 0, 0);
background-color:rgb(243, 255, 160);</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y Pos:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z Pos:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Single-JOG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X Tar Pos:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X Tar Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>20</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X Tar Acc:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>200</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X Tar Dec:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y Tar Pos:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y Tar Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y Tar Acc:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y Tar Dec:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z Tar Pos:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z Tar Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z Tar Acc:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z Tar Dec:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X Home Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>50</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X Home Acc:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X Home Dir:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X Home Fall:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XHomeStart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y Home Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y Home Acc:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y Home Dir:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y Home Fall:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>YHomeStart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z Home Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z Home Acc:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z Home Dir:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z Home Fall:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZHomeStart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2Line Inter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Acc:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dec:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Axis:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3Line Inter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2Arc Inter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center X:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center Y:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Radius:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IO&amp;EXIO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local IO:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IN0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OUT0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OUT1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OUT2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OUT3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Limit:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XLimit+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>YLimit+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZLimit+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XLimit-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>YLimit-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZLimit-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EX-IO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New ExIO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Para</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DevicePara</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>232 Boud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>485 Boud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XPara</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lead:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Div:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home Time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SoftLimitP:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SoftLimitN:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>YPara</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZPara</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Del</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NewLine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DelLine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UpLine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DownLine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RealtimeCurve</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SpeedCurve</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PosCurve</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firm:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lib:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imprint:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GetImprint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try the program on the controller model; nothing moves</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dry Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>color:rgb(0, 0, 0);
background-color:rgb(179, 231, 133);</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save As</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
