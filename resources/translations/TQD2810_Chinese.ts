<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>ConnectDevice</name>
    <message>
        <source>Dialog</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Device:</source>
        <translation>设备：</translation>
    </message>
    <message>
        <source>TQD2810</source>
        <translation>TQD2810</translation>
    </message>
    <message>
        <source>Addr:</source>
        <translation>地址：</translation>
    </message>
    <message>
        <source>127.0.0.1</source>
        <translation>127.0.0.1</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>8088</source>
        <translation>8088</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Connect at start</source>
        <translation>启动时连接</translation>
    </message>
    <message>
        <source>Connect this controller whenever the workbench starts</source>
        <translation>每次启动工作台时连接此控制器</translation>
    </message>
    <message>
        <source>Connected before</source>
        <translation>曾连接的控制器</translation>
    </message>
    <message>
        <source>Pick a controller to fill in its address and port</source>
        <translation>选择一个控制器以填入其地址和端口</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Remove the picked controller from this list (Del)</source>
        <translation>从列表中移除所选控制器 (Del)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation>主窗口</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Controller</source>
        <translation>控制器</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>窗口</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连接控制器</translation>
    </message>
    <message>
        <source>Shift+C</source>
        <translation>Shift+C</translation>
    </message>
    <message>
        <source>CloseConnect</source>
        <translation>断开连接</translation>
    </message>
    <message>
        <source>Shift+X</source>
        <translation>Shift+X</translation>
    </message>
    <message>
        <source>DeviceList</source>
        <translation>设备列表</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>打印输出</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Recent Programs</source>
        <translation>最近的程序</translation>
    </message>
    <message>
        <source>New Program</source>
        <translation>新建程序</translation>
    </message>
    <message>
        <source>New program in the controller tab in front</source>
        <translation>在当前控制器页中新建程序</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Open Program...</source>
        <translation>打开程序...</translation>
    </message>
    <message>
        <source>Open a program file in the controller tab in front</source>
        <translation>在当前控制器页中打开程序文件</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save the program in front to its own file</source>
        <translation>将当前程序保存到其文件</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>另存为...</translation>
    </message>
    <message>
        <source>Save the program in front into a folder of your choice</source>
        <translation>将当前程序保存到所选文件夹</translation>
    </message>
    <message>
        <source>Ctrl+Shift+S</source>
        <translation>Ctrl+Shift+S</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Close the workbench</source>
        <translation>关闭工作台</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
</context>
<context>
    <name>NewFile</name>
    <message>
        <source>FileName:</source>
        <translation>文件名：</translation>
    </message>
    <message>
        <source>Comfirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Device Operater Opened</source>
        <translation>设备操作页已打开</translation>
    </message>
    <message>
        <source>Open TQD2810-%1Device Operater</source>
        <translation>打开设备操作页 TQD2810-%1</translation>
    </message>
    <message>
        <source>Set Single Para</source>
        <translation>设置单轴参数</translation>
    </message>
    <message>
        <source>Set Home Para</source>
        <translation>设置回零参数</translation>
    </message>
    <message>
        <source>Set Line Para</source>
        <translation>设置直线参数</translation>
    </message>
    <message>
        <source>Set Arc Para</source>
        <translation>设置圆弧参数</translation>
    </message>
    <message>
        <source>Start Single Rel</source>
        <translation>单轴相对运动</translation>
    </message>
    <message>
        <source>Start Single Abs</source>
        <translation>单轴绝对运动</translation>
    </message>
    <message>
        <source>Start Single Home</source>
        <translation>单轴回零</translation>
    </message>
    <message>
        <source>Start 2Line Inter</source>
        <translation>两轴直线插补</translation>
    </message>
    <message>
        <source>Start 3Line Inter</source>
        <translation>三轴直线插补</translation>
    </message>
    <message>
        <source>Start 2Arc CW</source>
        <translation>两轴顺时针圆弧插补</translation>
    </message>
    <message>
        <source>Start 2Arc CCW</source>
        <translation>两轴逆时针圆弧插补</translation>
    </message>
    <message>
        <source>Pause Run</source>
        <translation>暂停运行</translation>
    </message>
    <message>
        <source>Resume Run</source>
        <translation>恢复运行</translation>
    </message>
    <message>
        <source>Stop Run</source>
        <translation>停止运行</translation>
    </message>
    <message>
        <source>Wait Axis Done</source>
        <translation>等待轴运动完成</translation>
    </message>
    <message>
        <source>Sleep</source>
        <translation>延时</translation>
    </message>
    <message>
        <source>Wait</source>
        <translation>等待</translation>
    </message>
    <message>
        <source>Jump</source>
        <translation>跳转</translation>
    </message>
    <message>
        <source>Cycle</source>
        <translation>循环</translation>
    </message>
    <message>
        <source>Local Input Jump</source>
        <translation>本地输入跳转</translation>
    </message>
    <message>
        <source>Ex Input Jump</source>
        <translation>扩展输入跳转</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出程序运行</translation>
    </message>
    <message>
        <source>Local Output Op</source>
        <translation>本地输出操作</translation>
    </message>
    <message>
        <source>Ex Output Op</source>
        <translation>扩展输出操作</translation>
    </message>
    <message>
        <source>Wait Axis Home Done</source>
        <translation>等待轴回零完成</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>%1 holds &quot;%2&quot;, which is not a valid number: nothing was sent</source>
        <translation>%1中的“%2”不是有效数字：未发送任何命令</translation>
    </message>
    <message>
        <source>Harwick VelMor-Controller</source>
        <translation>Harwick VelMor-控制器</translation>
    </message>
    <message>
        <source>3Axis-Controller</source>
        <translation>三轴控制器</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>打印输出</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Connect Success, Code：%1 Controller-IP：%2  Port：%3</source>
        <translation>连接成功，编号：%1 控制器IP：%2  端口：%3</translation>
    </message>
    <message>
        <source>Close Success</source>
        <translation>断开成功</translation>
    </message>
    <message>
        <source>LinkStatus</source>
        <translation>连接状态</translation>
    </message>
    <message>
        <source>DeviceStatus</source>
        <translation>设备状态</translation>
    </message>
    <message>
        <source>XStatus</source>
        <translation>X轴状态</translation>
    </message>
    <message>
        <source>YStatus</source>
        <translation>Y轴状态</translation>
    </message>
    <message>
        <source>ZStatus</source>
        <translation>Z轴状态</translation>
    </message>
    <message>
        <source>XHome</source>
        <translation>X轴回零</translation>
    </message>
    <message>
        <source>YHome</source>
        <translation>Y轴回零</translation>
    </message>
    <message>
        <source>ZHome</source>
        <translation>Z轴回零</translation>
    </message>
    <message>
        <source>XLimit</source>
        <translation>X轴限位</translation>
    </message>
    <message>
        <source>YLimit</source>
        <translation>Y轴限位</translation>
    </message>
    <message>
        <source>ZLimit</source>
        <translation>Z轴限位</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>断开</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手动</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Unkown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>运行中</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>回零中</translation>
    </message>
    <message>
        <source>Home Done</source>
        <translation>回零完成</translation>
    </message>
    <message>
        <source>No Home</source>
        <translation>未回零</translation>
    </message>
    <message>
        <source>Home Overtime</source>
        <translation>回零超时</translation>
    </message>
    <message>
        <source>No Limit</source>
        <translation>无限位</translation>
    </message>
    <message>
        <source>Limit +&amp;- Trigger</source>
        <translation>正负限位触发</translation>
    </message>
    <message>
        <source>Limit- Trigger</source>
        <translation>负限位触发</translation>
    </message>
    <message>
        <source>Limit+ Trigger</source>
        <translation>正限位触发</translation>
    </message>
    <message>
        <source>Limit+ No Trigger</source>
        <translation>正限位未触发</translation>
    </message>
    <message>
        <source>Limit- No Trigger</source>
        <translation>负限位未触发</translation>
    </message>
    <message>
        <source>Single-JOG</source>
        <translation>单轴点动</translation>
    </message>
    <message>
        <source>Interply</source>
        <translation>插补运动</translation>
    </message>
    <message>
        <source>IO&amp;EXIO</source>
        <translation>IO&amp;扩展IO</translation>
    </message>
    <message>
        <source>Para</source>
        <translation>参数</translation>
    </message>
    <message>
        <source>RealtimeCurve</source>
        <translation>实时曲线</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>SpeedCurve</source>
        <translation>速度曲线</translation>
    </message>
    <message>
        <source>PosCurve</source>
        <translation>位置曲线</translation>
    </message>
    <message>
        <source>X Y ZSpeed Curve</source>
        <translation>X Y Z轴速度曲线</translation>
    </message>
    <message>
        <source>X Y ZPos Curve</source>
        <translation>X Y Z轴位置曲线</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>恢复</translation>
    </message>
    <message>
        <source>Language catalogue %1 could not be loaded: the language stays as it is</source>
        <translation>无法加载语言文件 %1：界面语言保持不变</translation>
    </message>
    <message>
        <source>Controller</source>
        <translation>控制器</translation>
    </message>
    <message>
        <source>Controller: %1 Para Error, Can&apos;t Download</source>
        <translation>控制卡：%1 参数有误，无法下载</translation>
    </message>
    <message>
        <source>Controller: %1 Para Read Fail</source>
        <translation>控制卡：%1 参数读取失败</translation>
    </message>
    <message>
        <source>Controller: %1 Para Read Success</source>
        <translation>控制卡：%1 参数读取成功</translation>
    </message>
    <message>
        <source>Controller: %1 Para Set Fail, Err Code：%2</source>
        <translation>控制卡：%1 参数设置失败，错误码：%2</translation>
    </message>
    <message>
        <source>Controller: %1 Para Set Success</source>
        <translation>控制卡：%1 参数设置成功</translation>
    </message>
    <message>
        <source>Open Device Firm</source>
        <translation>打开设备固件</translation>
    </message>
    <message>
        <source>Firm(*.bin)</source>
        <translation>固件(*.bin)</translation>
    </message>
    <message>
        <source>Controller: %1 Start Download File</source>
        <translation>控制卡：%1 开始下载文件</translation>
    </message>
    <message>
        <source>Controller: %1 Update Success</source>
        <translation>控制卡：%1 固件升级成功</translation>
    </message>
    <message>
        <source>Controller: %1 Update Fail, Err Code：%2</source>
        <translation>控制卡：%1 固件升级失败，错误码：%2</translation>
    </message>
    <message>
        <source>Connect Fail, Controller-IP：%1  Port：%2, Err Code：%3</source>
        <translation>连接失败，控制器IP：%1  端口：%2，错误码：%3</translation>
    </message>
    <message>
        <source>File Not Save, Save And Compile</source>
        <translation>文件未保存，请先保存再编译</translation>
    </message>
    <message>
        <source>Compile Success, Please Download</source>
        <translation>编译成功，请下载</translation>
    </message>
    <message>
        <source>Compile Fail, File Path：%1, %2</source>
        <translation>编译失败，文件路径：%1，%2</translation>
    </message>
    <message>
        <source>No File Choose, Can&apos;t Download</source>
        <translation>未选择文件，无法下载</translation>
    </message>
    <message>
        <source>File Didn&apos;t Compile, Can&apos;t Download</source>
        <translation>文件未编译，无法下载</translation>
    </message>
    <message>
        <source>Download Fail, Err Code：%1</source>
        <translation>下载失败，错误码：%1</translation>
    </message>
    <message>
        <source>Download Success</source>
        <translation>下载成功</translation>
    </message>
    <message>
        <source>Start Fail, Err Code：%1</source>
        <translation>启动失败，错误码：%1</translation>
    </message>
    <message>
        <source>Delete Fail, Err Code：%1</source>
        <translation>删除失败，错误码：%1</translation>
    </message>
    <message>
        <source>Func</source>
        <translation>功能</translation>
    </message>
    <message>
        <source>Para1</source>
        <translation>参数1</translation>
    </message>
    <message>
        <source>Para2</source>
        <translation>参数2</translation>
    </message>
    <message>
        <source>Para3</source>
        <translation>参数3</translation>
    </message>
    <message>
        <source>Para4</source>
        <translation>参数4</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>New File</source>
        <translation>新建文件</translation>
    </message>
    <message>
        <source>Header Has No Row Count, %1 Row Lines Not Read, File Path：%2</source>
        <translation>文件头没有行数，%1 行未读取，文件路径：%2</translation>
    </message>
    <message>
        <source>Header Announces %1 Rows, File Holds %2 Row Lines, %3 Rows Read, File Path：%4</source>
        <translation>文件头声明 %1 行，文件实有 %2 行，已读取 %3 行，文件路径：%4</translation>
    </message>
    <message>
        <source>%1 Row Lines Have Fewer Than Six Fields, File Path：%2</source>
        <translation>%1 行的字段少于六个，文件路径：%2</translation>
    </message>
    <message>
        <source>File Is Not UTF-8 Text, Unreadable Bytes Replaced, File Path：%1</source>
        <translation>文件不是 UTF-8 文本，无法识别的字节已替换，文件路径：%1</translation>
    </message>
    <message>
        <source>Close Program</source>
        <translation>关闭程序</translation>
    </message>
    <message>
        <source>Program %1 Was Changed, Save It Before Closing?</source>
        <translation>程序 %1 已修改，关闭前是否保存？</translation>
    </message>
    <message>
        <source>Choose Save Dir</source>
        <translation>选择保存目录</translation>
    </message>
    <message>
        <source>Save Fail, File Path：%1, %2</source>
        <translation>保存失败，文件路径：%1，%2</translation>
    </message>
    <message>
        <source>Save Success, File Path：%1</source>
        <translation>保存成功，文件路径：%1</translation>
    </message>
    <message>
        <source>Open Program</source>
        <translation>打开程序</translation>
    </message>
    <message>
        <source>Program(*.tqd)</source>
        <translation>程序(*.tqd)</translation>
    </message>
    <message>
        <source>Open File Fail, File Path：%1, %2</source>
        <translation>打开文件失败，文件路径：%1，%2</translation>
    </message>
    <message>
        <source>Open File Success</source>
        <translation>打开文件成功</translation>
    </message>
    <message>
        <source>Row %1, %2: &quot;%3&quot; is not a whole number in the controller&apos;s range; the controller gets 0</source>
        <translation>第 %1 行，%2：“%3”不是控制器范围内的整数，控制器将收到 0</translation>
    </message>
    <message>
        <source>Row %1, %2: &quot;%3&quot; is not a number in the controller&apos;s range; the controller gets 0</source>
        <translation>第 %1 行，%2：“%3”不是控制器范围内的数字，控制器将收到 0</translation>
    </message>
    <message>
        <source>Row %1, %2: the parameter is empty; the controller gets 0</source>
        <translation>第 %1 行，%2：参数为空，控制器将收到 0</translation>
    </message>
    <message>
        <source>Row %1, %2: command code %3 is not in the command list</source>
        <translation>第 %1 行，%2：命令码 %3 不在命令列表中</translation>
    </message>
    <message>
        <source>Row %1, %2: row %3 is outside the program (rows 0 to %4)</source>
        <translation>第 %1 行，%2：第 %3 行超出程序范围（第 0 至 %4 行）</translation>
    </message>
    <message>
        <source>the program has more than %1 rows</source>
        <translation>程序超过 %1 行</translation>
    </message>
    <message>
        <source>the compiled program is not a whole number of rows</source>
        <translation>编译后的程序不是整数行</translation>
    </message>
    <message>
        <source>error code %1</source>
        <translation>错误码 %1</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>row %1 (%2)</source>
        <translation>第 %1 行（%2）</translation>
    </message>
    <message>
        <source>Ended after its last row</source>
        <translation>执行完最后一行后结束</translation>
    </message>
    <message>
        <source>Ended at %1</source>
        <translation>在 %1 结束</translation>
    </message>
    <message>
        <source>Stopped by the controller: %1</source>
        <translation>被控制器停止：%1</translation>
    </message>
    <message>
        <source>The controller does not take this program: %1</source>
        <translation>控制器不接受此程序：%1</translation>
    </message>
    <message>
        <source>Cancelled after %1 of machine time</source>
        <translation>在机器时间 %1 后取消</translation>
    </message>
    <message>
        <source>its sleep to pass</source>
        <translation>延时结束</translation>
    </message>
    <message>
        <source>axes to finish their motions</source>
        <translation>轴运动完成</translation>
    </message>
    <message>
        <source>axes to complete homing</source>
        <translation>轴回零完成</translation>
    </message>
    <message>
        <source>all axes to come to rest</source>
        <translation>所有轴停止</translation>
    </message>
    <message>
        <source>Still running after %1: waits at %2 for %3</source>
        <translation>%1 后仍在运行：在 %2 等待%3</translation>
    </message>
    <message>
        <source>Still running after %1: loops over rows %2 to %3</source>
        <translation>%1 后仍在运行：在第 %2 至 %3 行之间循环</translation>
    </message>
    <message>
        <source>Still running after %1: loops at %2</source>
        <translation>%1 后仍在运行：在 %2 循环</translation>
    </message>
    <message>
        <source>Dry Run: %1</source>
        <translation>试运行：%1</translation>
    </message>
    <message>
        <source>Starts from: %1</source>
        <translation>起始状态：%1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Outputs switched</source>
        <translation>已切换的输出</translation>
    </message>
    <message>
        <source>Simulated %1 of at most %2</source>
        <translation>已模拟 %1，最多 %2</translation>
    </message>
    <message>
        <source>Simulated %1</source>
        <translation>已模拟 %1</translation>
    </message>
    <message>
        <source>the model refused that parameter set and used its factory set</source>
        <translation>模型拒绝了该参数集，已使用出厂参数</translation>
    </message>
    <message>
        <source>Click to select row %1 in the table</source>
        <translation>点击在表格中选中第 %1 行</translation>
    </message>
    <message>
        <source>Run time: %1</source>
        <translation>运行时间：%1</translation>
    </message>
    <message>
        <source>motions at rest after %1</source>
        <translation>%1 后运动停止</translation>
    </message>
    <message>
        <source>axes still moving or paused at the end</source>
        <translation>结束时仍有轴在运动或暂停</translation>
    </message>
    <message>
        <source>Final position: X %1  Y %2  Z %3</source>
        <translation>最终位置：X %1  Y %2  Z %3</translation>
    </message>
    <message>
        <source>%1  OUT%2 on</source>
        <translation>%1  OUT%2 开</translation>
    </message>
    <message>
        <source>%1  OUT%2 off</source>
        <translation>%1  OUT%2 关</translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation>……以及另外 %1 个</translation>
    </message>
    <message>
        <source>none</source>
        <translation>无</translation>
    </message>
    <message>
        <source>the controller&apos;s last reported positions and inputs</source>
        <translation>控制器最近上报的位置和输入</translation>
    </message>
    <message>
        <source>zero, no input active (the controller has not reported yet)</source>
        <translation>零点，无有效输入（控制器尚未上报）</translation>
    </message>
    <message>
        <source>zero, no input active (no controller attached)</source>
        <translation>零点，无有效输入（未连接控制器）</translation>
    </message>
    <message>
        <source>factory parameter set (soft limits -1000 to 1000)</source>
        <translation>出厂参数（软限位 -1000 至 1000）</translation>
    </message>
    <message>
        <source>the controller&apos;s parameter set as last read or written</source>
        <translation>控制器最近一次读取或写入的参数</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1，%2</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>%1 reports a moving axis or a running program.</source>
        <translation>%1 报告有轴在运动或程序在运行。</translation>
    </message>
    <message>
        <source>Stop and close</source>
        <translation>停止并关闭</translation>
    </message>
    <message>
        <source>Close and leave running</source>
        <translation>关闭但保持运行</translation>
    </message>
    <message>
        <source>%1: axes, interpolated move and program stopped</source>
        <translation>%1：轴、插补运动和程序已停止</translation>
    </message>
    <message>
        <source>%1: stop failed, %2 returned %3</source>
        <translation>%1：停止失败，%2 返回 %3</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>全部停止</translation>
    </message>
    <message>
        <source>Stop every axis, interpolated move and program on every open controller (Esc)</source>
        <translation>停止所有已打开控制卡的全部轴、插补运动和程序（Esc）</translation>
    </message>
    <message>
        <source>Stop All: no controller is open</source>
        <translation>全部停止：没有打开的控制卡</translation>
    </message>
    <message>
        <source>Stop All: %1</source>
        <translation>全部停止：%1</translation>
    </message>
    <message>
        <source>Link lost</source>
        <translation>连接丢失</translation>
    </message>
    <message>
        <source>Paste Refused: The Copied Rows Hold &quot;;&quot;, Which A Program Cell Cannot Hold</source>
        <translation>粘贴被拒绝：复制的行含有“;”，程序单元格不能包含它</translation>
    </message>
    <message>
        <source>Insert A Row Below The Current Row (%1)</source>
        <translation>在当前行下方插入一行（%1）</translation>
    </message>
    <message>
        <source>Delete The Current Row (%1)</source>
        <translation>删除当前行（%1）</translation>
    </message>
    <message>
        <source>Keyboard Jog</source>
        <translation>键盘点动</translation>
    </message>
    <message>
        <source>Jog X with Left/Right, Y with Up/Down and Z with Page Up/Page Down while the view has the focus (%1)</source>
        <translation>视图获得焦点时，用左/右键点动X轴，上/下键点动Y轴，Page Up/Page Down键点动Z轴（%1）</translation>
    </message>
    <message>
        <source>Step:</source>
        <translation>步距：</translation>
    </message>
    <message>
        <source>Continuous</source>
        <translation>连续</translation>
    </message>
    <message>
        <source>A chosen step moves an axis by exactly that distance per key press or click</source>
        <translation>选定步距后，每按一次键或点击一次，轴恰好移动该距离</translation>
    </message>
    <message>
        <source>Program running</source>
        <translation>程序运行中</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>已连接</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X轴</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y轴</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>Z轴</translation>
    </message>
    <message>
        <source>Sample number</source>
        <translation>采样序号</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>Limit</source>
        <translation>限位</translation>
    </message>
    <message>
        <source>Home time-out</source>
        <translation>回零超时</translation>
    </message>
    <message>
        <source>Homing</source>
        <translation>回零中</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>已暂停</translation>
    </message>
    <message>
        <source>Moving</source>
        <translation>运动中</translation>
    </message>
    <message>
        <source>Not homed</source>
        <translation>未回零</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>空闲</translation>
    </message>
    <message>
        <source>success</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>the controller is not open</source>
        <translation>控制器未打开</translation>
    </message>
    <message>
        <source>the controller is open already</source>
        <translation>控制器已打开</translation>
    </message>
    <message>
        <source>a value is out of range</source>
        <translation>参数值超出范围</translation>
    </message>
    <message>
        <source>the address or port is not valid</source>
        <translation>地址或端口无效</translation>
    </message>
    <message>
        <source>nothing accepted the connection</source>
        <translation>连接未被接受</translation>
    </message>
    <message>
        <source>the controller did not answer in time</source>
        <translation>控制器未按时应答</translation>
    </message>
    <message>
        <source>the link to the controller is lost</source>
        <translation>与控制器的连接已断开</translation>
    </message>
    <message>
        <source>a malformed or unexpected message</source>
        <translation>报文格式错误或不符合预期</translation>
    </message>
    <message>
        <source>the controller refused the request in its present state</source>
        <translation>控制器在当前状态下拒绝了该请求</translation>
    </message>
    <message>
        <source>the file is missing or unreadable</source>
        <translation>文件不存在或无法读取</translation>
    </message>
    <message>
        <source>the file is too large</source>
        <translation>文件过大</translation>
    </message>
    <message>
        <source>the controller stores 20 programs already</source>
        <translation>控制器已存满20个程序</translation>
    </message>
    <message>
        <source>the program name is not valid</source>
        <translation>程序名无效</translation>
    </message>
    <message>
        <source>no program of that name is stored</source>
        <translation>控制器中没有该名称的程序</translation>
    </message>
    <message>
        <source>not allowed while a program runs</source>
        <translation>程序运行期间不允许此操作</translation>
    </message>
    <message>
        <source>the compiled program is malformed</source>
        <translation>编译后的程序格式错误</translation>
    </message>
    <message>
        <source>the firmware image is not valid</source>
        <translation>固件文件无效</translation>
    </message>
    <message>
        <source>the controller does not know the request</source>
        <translation>控制器不识别该请求</translation>
    </message>
    <message>
        <source>the controller speaks another protocol version</source>
        <translation>控制器使用另一协议版本</translation>
    </message>
    <message>
        <source>the file is neither firmware nor a program</source>
        <translation>文件既不是固件也不是程序</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>内存不足</translation>
    </message>
    <message>
        <source>the controller stopped answering</source>
        <translation>控制器停止应答</translation>
    </message>
    <message>
        <source>unknown result code</source>
        <translation>未知的返回码</translation>
    </message>
    <message>
        <source>Downloading %1 (%2), %3 s</source>
        <translation>正在下载 %1（%2），%3 秒</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>and %L1 more warnings; the first %L2 are shown</source>
        <translation>另有 %L1 条警告；仅显示前 %L2 条</translation>
    </message>
    <message>
        <source>The Controller Holds At Most %1 Rows: The First %1 Rows Read, %2 More Not Read, File Path：%3</source>
        <translation>控制器最多容纳 %1 行：已读取前 %1 行，另有 %2 行未读取，文件路径：%3</translation>
    </message>
    <message>
        <source>%1 Row Lines Have Text After The Remarks Field, Not Read, File Path：%2</source>
        <translation>%1 行在备注字段之后还有文本，未读取，文件路径：%2</translation>
    </message>
    <message>
        <source>%1 Row Lines Have A Command Code That Is Not A Number From 0 To 65535, Read As Another Code Or None, File Path：%2</source>
        <translation>%1 行的命令码不是 0 至 65535 之间的数字，已按其他命令码或无命令读取，文件路径：%2</translation>
    </message>
    <message>
        <source>%1 Fields Longer Than %2 Characters, Cut, File Path：%3</source>
        <translation>%1 个字段超过 %2 个字符，已截断，文件路径：%3</translation>
    </message>
    <message>
        <source>%1 Carriage Returns Without A Line Feed (Line Ends Other Than CR LF Or LF), Read As Text, File Path：%2</source>
        <translation>%1 个回车符后没有换行符（行尾不是 CR LF 或 LF），已按文本读取，文件路径：%2</translation>
    </message>
    <message>
        <source>File Holds Text The Program Does Not Keep, Saving Would Change It, File Path：%1</source>
        <translation>文件含有程序不保留的文本，保存会改变它，文件路径：%1</translation>
    </message>
    <message>
        <source>The File Is Larger Than %1 MiB (%2 Bytes): Not A Program File Of At Most %3 Rows</source>
        <translation>文件大于 %1 MiB（%2 字节）：不是最多 %3 行的程序文件</translation>
    </message>
    <message>
        <source>Save Program</source>
        <translation>保存程序</translation>
    </message>
    <message>
        <source>Overwrite %1, which was not read completely?</source>
        <translation>%1 未被完整读取，是否覆盖？</translation>
    </message>
    <message>
        <source>Replace %1, which is not this program&apos;s own file?</source>
        <translation>%1 不是本程序自己的文件，是否替换？</translation>
    </message>
    <message>
        <source>Program %1 (Tab %2 Of %3)</source>
        <translation>程序 %1（%3 的第 %2 个标签页）</translation>
    </message>
    <message>
        <source>Program %1 (Tab %2)</source>
        <translation>程序 %1（第 %2 个标签页）</translation>
    </message>
    <message>
        <source>Save Refused, File Path：%1 Is The File Of %2, Not Of %3</source>
        <translation>拒绝保存，文件路径：%1 属于%2，而不属于%3</translation>
    </message>
    <message>
        <source>Save Cancelled, File Path：%1</source>
        <translation>已取消保存，文件路径：%1</translation>
    </message>
    <message>
        <source>Compile Refused, File Path：%1 Is The Script Of %2, Not Of %3</source>
        <translation>拒绝编译，文件路径：%1 是%2的脚本，而不是%3的</translation>
    </message>
    <message>
        <source>These programs were changed and not saved:
%1</source>
        <translation>以下程序已修改但未保存：
%1</translation>
    </message>
    <message>
        <source>Program Name %1 Refused: A File Name Cannot Hold &quot;/&quot;</source>
        <translation>程序名 %1 被拒绝：文件名不能包含“/”</translation>
    </message>
    <message>
        <source>Program Name %1 Refused: A File Name Cannot Hold A NUL Character</source>
        <translation>程序名 %1 被拒绝：文件名不能包含空字符（NUL）</translation>
    </message>
    <message>
        <source>Program Name %1 Refused: &quot;.&quot; And &quot;..&quot; Name Folders, Not Files</source>
        <translation>程序名 %1 被拒绝：“.”和“..”表示文件夹，不能作文件名</translation>
    </message>
    <message>
        <source>Program Name Refused: It Is %1 Bytes Long, A Program Name Holds At Most %2 Bytes</source>
        <translation>程序名被拒绝：长度为 %1 字节，程序名最多 %2 字节</translation>
    </message>
    <message>
        <source>Download Program</source>
        <translation>下载程序</translation>
    </message>
    <message>
        <source>Program %1 Was Changed Since Its Last Compile.</source>
        <translation>程序 %1 在上次编译后已被修改。</translation>
    </message>
    <message>
        <source>Compile and Download</source>
        <translation>编译并下载</translation>
    </message>
    <message>
        <source>Download the Older Compiled Program</source>
        <translation>下载上次编译的旧程序</translation>
    </message>
    <message>
        <source>Delete Stored Program</source>
        <translation>删除控制卡中的程序</translation>
    </message>
    <message>
        <source>Delete program %1 from controller %2?</source>
        <translation>从控制卡 %2 中删除程序 %1？</translation>
    </message>
    <message>
        <source>Update Firmware</source>
        <translation>升级固件</translation>
    </message>
    <message>
        <source>Load firmware image %1 into controller %2?</source>
        <translation>将固件文件 %1 写入控制卡 %2？</translation>
    </message>
    <message>
        <source>Save The Program To Its Own File; A Program Never Saved Asks For A Folder (%1)</source>
        <translation>保存程序到它自己的文件；从未保存过的程序会先询问保存目录（%1）</translation>
    </message>
    <message>
        <source>Save The Program Into A Folder Of Your Choice (%1)</source>
        <translation>将程序保存到所选目录（%1）</translation>
    </message>
    <message>
        <source>Delete The Chosen Stored Program From The Controller</source>
        <translation>从控制卡中删除所选的程序</translation>
    </message>
    <message>
        <source>%1 (changed since compile)</source>
        <translation>%1（编译后已修改）</translation>
    </message>
    <message>
        <source>Changed since its last compile: Download asks whether to compile it first</source>
        <translation>上次编译后已修改：下载时会询问是否先编译</translation>
    </message>
    <message>
        <source>Download Cancelled: Program %1 Changed Since Its Last Compile</source>
        <translation>已取消下载：程序 %1 在上次编译后已修改</translation>
    </message>
    <message>
        <source>Delete Cancelled: %1 Stays On %2</source>
        <translation>已取消删除：%1 仍保留在 %2 中</translation>
    </message>
    <message>
        <source>Controller: %1 Update Cancelled</source>
        <translation>控制卡：%1 已取消固件升级</translation>
    </message>
    <message>
        <source>%1 : %2 (at start)</source>
        <translation>%1 : %2 (启动时连接)</translation>
    </message>
    <message>
        <source>%1 : %2</source>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>The dock layout kept in %1 is not usable: the docks keep their places</source>
        <translation>%1 中保存的停靠窗口布局不可用：停靠窗口保持原位</translation>
    </message>
    <message>
        <source>Connect At Start, Controller-IP：%1  Port：%2</source>
        <translation>启动时连接，控制器IP：%1  端口：%2</translation>
    </message>
    <message>
        <source>Settings could not be written to %1</source>
        <translation>设置无法写入 %1</translation>
    </message>
    <message>
        <source>Recent program %1 no longer exists: it is taken off the list</source>
        <translation>最近的程序 %1 已不存在：已从列表中移除</translation>
    </message>
    <message>
        <source>Settings file %1 could not be read: the workbench starts with its defaults (the damaged file is kept as %2)</source>
        <translation>设置文件 %1 无法读取：工作台以默认设置启动（损坏的文件保存为 %2）</translation>
    </message>
    <message>
        <source>Settings file %1 could not be read: the workbench starts with its defaults</source>
        <translation>设置文件 %1 无法读取：工作台以默认设置启动</translation>
    </message>
    <message>
        <source>Setting %1 = &quot;%2&quot; in %3 is not usable: its default is used</source>
        <translation>%3 中的设置 %1 = &quot;%2&quot; 不可用：使用其默认值</translation>
    </message>
    <message>
        <source>program</source>
        <translation>程序</translation>
    </message>
    <message>
        <source>%1 answered %2: %3</source>
        <translation>%1 返回 %2：%3</translation>
    </message>
    <message>
        <source>Controller %1: %2</source>
        <translation>控制器 %1：%2</translation>
    </message>
    <message>
        <source>Controller %1: link lost</source>
        <translation>控制器 %1：连接中断</translation>
    </message>
    <message>
        <source>Controller %1: link back</source>
        <translation>控制器 %1：连接恢复</translation>
    </message>
    <message>
        <source>Controller %1: restarted while the link was lost, its positions are 0 and no axis is homed</source>
        <translation>控制器 %1：连接中断期间已重新启动，位置均为 0，各轴均未回零</translation>
    </message>
    <message>
        <source>the stop of %1 is not delivered yet</source>
        <translation>%1 的停止尚未送达</translation>
    </message>
    <message>
        <source>the link is lost</source>
        <translation>连接已中断</translation>
    </message>
    <message>
        <source>Controller %1: stop of %2 not delivered, %3</source>
        <translation>控制器 %1：%2 的停止未送达，%3</translation>
    </message>
    <message>
        <source>Controller %1: stop of %2 arrived</source>
        <translation>控制器 %1：%2 的停止已送达</translation>
    </message>
    <message>
        <source>Stop not delivered: %1</source>
        <translation>停止未送达：%1</translation>
    </message>
    <message>
        <source>Controller %1: %2 not sent, %3</source>
        <translation>控制器 %1：%2 未发送，%3</translation>
    </message>
    <message>
        <source>tick two axes</source>
        <translation>请勾选两个轴</translation>
    </message>
</context>
<context>
    <name>TQD2810View</name>
    <message>
        <source>Form</source>
        <translation>视图</translation>
    </message>
    <message>
        <source>X Pos:</source>
        <translation>X轴实时位置：</translation>
    </message>
    <message>
        <source>X Speed:</source>
        <translation>X轴实时速度：</translation>
    </message>
    <message>
        <source>X+</source>
        <translation>X+</translation>
    </message>
    <message>
        <source>X-</source>
        <translation>X-</translation>
    </message>
    <message>
        <source>color:rgb(0, 0, 0);
background-color:rgb(186, 186, 186);</source>
        <translation>color:rgb(0, 0, 0);
background-color:rgb(186, 186, 186);</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>color:rgb(0, 0, 0);
background-color:rgb(255, 147, 147);</source>
        <translation>color:rgb(0, 0, 0);
background-color:rgb(255, 147, 147);</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>color:rgb(0, 0, 0);
background-color:rgb(243, 255, 160);</source>
        <translation>color:rgb(0, 0, 0);
background-color:rgb(243, 255, 160);</translation>
    </message>
    <message>
        <source>Y Pos:</source>
        <translation>Y轴实时位置：</translation>
    </message>
    <message>
        <source>Y Speed:</source>
        <translation>Y轴实时速度：</translation>
    </message>
    <message>
        <source>Y+</source>
        <translation>Y+</translation>
    </message>
    <message>
        <source>Y-</source>
        <translation>Y-</translation>
    </message>
    <message>
        <source>Z Pos:</source>
        <translation>Z轴实时位置：</translation>
    </message>
    <message>
        <source>Z Speed:</source>
        <translation>Z轴实时速度：</translation>
    </message>
    <message>
        <source>Z+</source>
        <translation>Z+</translation>
    </message>
    <message>
        <source>Z-</source>
        <translation>Z-</translation>
    </message>
    <message>
        <source>Single-JOG</source>
        <translation>单轴点动</translation>
    </message>
    <message>
        <source>X Tar Pos:</source>
        <translation>X轴目标位置：</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>X Tar Speed:</source>
        <translation>X轴目标速度：</translation>
    </message>
    <message>
        <source>20</source>
        <translation>20</translation>
    </message>
    <message>
        <source>X Tar Acc:</source>
        <translation>X轴加速度：</translation>
    </message>
    <message>
        <source>200</source>
        <translation>200</translation>
    </message>
    <message>
        <source>X Tar Dec:</source>
        <translation>X轴减速度：</translation>
    </message>
    <message>
        <source>Abs</source>
        <translation>绝对运动</translation>
    </message>
    <message>
        <source>Rel</source>
        <translation>相对运动</translation>
    </message>
    <message>
        <source>Y Tar Pos:</source>
        <translation>Y轴目标位置：</translation>
    </message>
    <message>
        <source>Y Tar Speed:</source>
        <translation>Y轴目标速度：</translation>
    </message>
    <message>
        <source>Y Tar Acc:</source>
        <translation>Y轴加速度：</translation>
    </message>
    <message>
        <source>Y Tar Dec:</source>
        <translation>Y轴减速度：</translation>
    </message>
    <message>
        <source>Z Tar Pos:</source>
        <translation>Z轴目标位置：</translation>
    </message>
    <message>
        <source>Z Tar Speed:</source>
        <translation>Z轴目标速度：</translation>
    </message>
    <message>
        <source>Z Tar Acc:</source>
        <translation>Z轴加速度：</translation>
    </message>
    <message>
        <source>Z Tar Dec:</source>
        <translation>Z轴减速度：</translation>
    </message>
    <message>
        <source>X Home Speed:</source>
        <translation>X轴回零速度：</translation>
    </message>
    <message>
        <source>50</source>
        <translation>50</translation>
    </message>
    <message>
        <source>X Home Acc:</source>
        <translation>X轴回零加速度：</translation>
    </message>
    <message>
        <source>X Home Dir:</source>
        <translation>X轴回零方向：</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>X Home Fall:</source>
        <translation>X轴回零回退距离：</translation>
    </message>
    <message>
        <source>5</source>
        <translation>5</translation>
    </message>
    <message>
        <source>XHomeStart</source>
        <translation>X轴回零</translation>
    </message>
    <message>
        <source>Y Home Speed:</source>
        <translation>Y轴回零速度：</translation>
    </message>
    <message>
        <source>Y Home Acc:</source>
        <translation>Y轴回零加速度：</translation>
    </message>
    <message>
        <source>Y Home Dir:</source>
        <translation>Y轴回零方向：</translation>
    </message>
    <message>
        <source>Y Home Fall:</source>
        <translation>Y轴回零回退距离：</translation>
    </message>
    <message>
        <source>YHomeStart</source>
        <translation>Y轴回零</translation>
    </message>
    <message>
        <source>Z Home Speed:</source>
        <translation>Z轴回零速度：</translation>
    </message>
    <message>
        <source>Z Home Acc:</source>
        <translation>Z轴回零加速度：</translation>
    </message>
    <message>
        <source>Z Home Dir:</source>
        <translation>Z轴回零方向：</translation>
    </message>
    <message>
        <source>Z Home Fall:</source>
        <translation>Z轴回零回退距离：</translation>
    </message>
    <message>
        <source>ZHomeStart</source>
        <translation>Z轴回零</translation>
    </message>
    <message>
        <source>Interply</source>
        <translation>插补运动</translation>
    </message>
    <message>
        <source>2Line Inter</source>
        <translation>两轴直线插补</translation>
    </message>
    <message>
        <source>Speed:</source>
        <translation>速度：</translation>
    </message>
    <message>
        <source>10</source>
        <translation>10</translation>
    </message>
    <message>
        <source>Acc:</source>
        <translation>加速度：</translation>
    </message>
    <message>
        <source>Dec:</source>
        <translation>减速度：</translation>
    </message>
    <message>
        <source>Axis:</source>
        <translation>轴：</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>启动</translation>
    </message>
    <message>
        <source>3Line Inter</source>
        <translation>三轴直线插补</translation>
    </message>
    <message>
        <source>2Arc Inter</source>
        <translation>两轴圆弧插补</translation>
    </message>
    <message>
        <source>Center X:</source>
        <translation>圆心X：</translation>
    </message>
    <message>
        <source>Center Y:</source>
        <translation>圆心Y：</translation>
    </message>
    <message>
        <source>Radius:</source>
        <translation>半径：</translation>
    </message>
    <message>
        <source>Dir</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>IO&amp;EXIO</source>
        <translation>IO&amp;扩展IO</translation>
    </message>
    <message>
        <source>Local IO:</source>
        <translation>本地IO：</translation>
    </message>
    <message>
        <source>IN0</source>
        <translation>输入0</translation>
    </message>
    <message>
        <source>IN1</source>
        <translation>输入1</translation>
    </message>
    <message>
        <source>IN2</source>
        <translation>输入2</translation>
    </message>
    <message>
        <source>IN3</source>
        <translation>输入3</translation>
    </message>
    <message>
        <source>OUT0</source>
        <translation>输出0</translation>
    </message>
    <message>
        <source>OUT1</source>
        <translation>输出1</translation>
    </message>
    <message>
        <source>OUT2</source>
        <translation>输出2</translation>
    </message>
    <message>
        <source>OUT3</source>
        <translation>输出3</translation>
    </message>
    <message>
        <source>Limit:</source>
        <translation>限位：</translation>
    </message>
    <message>
        <source>XLimit+</source>
        <translation>X正限位</translation>
    </message>
    <message>
        <source>YLimit+</source>
        <translation>Y正限位</translation>
    </message>
    <message>
        <source>ZLimit+</source>
        <translation>Z正限位</translation>
    </message>
    <message>
        <source>XLimit-</source>
        <translation>X负限位</translation>
    </message>
    <message>
        <source>YLimit-</source>
        <translation>Y负限位</translation>
    </message>
    <message>
        <source>ZLimit-</source>
        <translation>Z负限位</translation>
    </message>
    <message>
        <source>EX-IO</source>
        <translation>扩展IO</translation>
    </message>
    <message>
        <source>New ExIO</source>
        <translation>新建扩展IO</translation>
    </message>
    <message>
        <source>Para</source>
        <translation>参数</translation>
    </message>
    <message>
        <source>DevicePara</source>
        <translation>设备参数</translation>
    </message>
    <message>
        <source>ID:</source>
        <translation>ID：</translation>
    </message>
    <message>
        <source>232 Boud</source>
        <translation>232波特率</translation>
    </message>
    <message>
        <source>485 Boud</source>
        <translation>485波特率</translation>
    </message>
    <message>
        <source>IP:</source>
        <translation>IP：</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>XPara</source>
        <translation>X轴参数</translation>
    </message>
    <message>
        <source>Lead:</source>
        <translation>导程：</translation>
    </message>
    <message>
        <source>Div:</source>
        <translation>细分：</translation>
    </message>
    <message>
        <source>Home Time:</source>
        <translation>回零时限：</translation>
    </message>
    <message>
        <source>SoftLimitP:</source>
        <translation>软限位正极限：</translation>
    </message>
    <message>
        <source>SoftLimitN:</source>
        <translation>软限位负极限：</translation>
    </message>
    <message>
        <source>YPara</source>
        <translation>Y轴参数</translation>
    </message>
    <message>
        <source>ZPara</source>
        <translation>Z轴参数</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>复位</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>NewLine</source>
        <translation>新增行</translation>
    </message>
    <message>
        <source>DelLine</source>
        <translation>删除行</translation>
    </message>
    <message>
        <source>UpLine</source>
        <translation>上移行</translation>
    </message>
    <message>
        <source>DownLine</source>
        <translation>下移行</translation>
    </message>
    <message>
        <source>Compile</source>
        <translation>编译</translation>
    </message>
    <message>
        <source>RealtimeCurve</source>
        <translation>实时曲线</translation>
    </message>
    <message>
        <source>SpeedCurve</source>
        <translation>速度曲线</translation>
    </message>
    <message>
        <source>PosCurve</source>
        <translation>位置曲线</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Host:</source>
        <translation>上位机：</translation>
    </message>
    <message>
        <source>Firm:</source>
        <translation>固件：</translation>
    </message>
    <message>
        <source>Lib:</source>
        <translation>动态库：</translation>
    </message>
    <message>
        <source>Serial:</source>
        <translation>序列号：</translation>
    </message>
    <message>
        <source>Imprint:</source>
        <translation>版本说明：</translation>
    </message>
    <message>
        <source>GetImprint</source>
        <translation>读取版本说明</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>Try the program on the controller model; nothing moves</source>
        <translation>在控制器模型上试运行程序，机器不会运动</translation>
    </message>
    <message>
        <source>Dry Run</source>
        <translation>试运行</translation>
    </message>
    <message>
        <source>color:rgb(0, 0, 0);
background-color:rgb(179, 231, 133);</source>
        <translation>color:rgb(0, 0, 0);
background-color:rgb(179, 231, 133);</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存为</translation>
    </message>
</context>
</TS>
