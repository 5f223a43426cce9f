<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AlertboxDialog</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>AutoGainCheckDialog</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>点击&quot;开始&quot;进行自动增益匹配</source>
        <translation>Click &quot;Start&quot; to perform automatic gain matching</translation>
    </message>
    <message>
        <source>检测%1电平中…</source>
        <translation>Detecting %1 level…</translation>
    </message>
    <message>
        <source>请对麦克风演奏</source>
        <translation>Please play into the microphone</translation>
    </message>
    <message>
        <source>自动增益设置完成</source>
        <translation>Auto gain setup complete</translation>
    </message>
    <message>
        <source>自动增益检测失败,请检查设备连接并重试</source>
        <translation>Auto gain detection failed. Please check the device connection and try again</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
</context>
<context>
    <name>BTSerialPortComm</name>
    <message>
        <source>Port not found</source>
        <translation>Port not found</translation>
    </message>
    <message>
        <source>Port is not open</source>
        <translation>Port is not open</translation>
    </message>
    <message>
        <source>Write operation timed out</source>
        <translation>Write operation timed out</translation>
    </message>
</context>
<context>
    <name>CarouselWidget</name>
    <message>
        <source>查看详情</source>
        <translation>View details</translation>
    </message>
</context>
<context>
    <name>CustomCurveMenu</name>
    <message>
        <source>上传曲线</source>
        <translation>Upload curve</translation>
    </message>
    <message>
        <source>暂无数据</source>
        <translation>No data available</translation>
    </message>
</context>
<context>
    <name>CustomToolButton</name>
    <message>
        <source>选择选项</source>
        <translation>Select option</translation>
    </message>
</context>
<context>
    <name>DeviceListItem</name>
    <message>
        <source>%1 个设备</source>
        <translation>%1 device(s)</translation>
    </message>
</context>
<context>
    <name>DeviceListWidget</name>
    <message>
        <source>蓝牙耳机</source>
        <translation>Bluetooth Headphones</translation>
    </message>
    <message>
        <source>有线耳机</source>
        <translation>Wired Headphones</translation>
    </message>
    <message>
        <source>解码耳放</source>
        <translation>DAC/Amp</translation>
    </message>
    <message>
        <source>声卡</source>
        <translation>Sound Card</translation>
    </message>
    <message>
        <source>我的设备</source>
        <translation>My Devices</translation>
    </message>
</context>
<context>
    <name>FileDropArea</name>
    <message>
        <source>点击此处选择文件</source>
        <translation>Click here to select a file</translation>
    </message>
    <message>
        <source>仅支持 REW 导出的 txt 频响文件，格式:Freq(Hz) SPL(dB) Phase(degrees)</source>
        <translation>Only supports TXT frequency response files exported from REW. Format: Freq(Hz) SPL(dB) Phase(degrees)</translation>
    </message>
    <message>
        <source>频响曲线数据文件(*.txt);;所有文件 (*)</source>
        <translation>Frequency Response Curve Data Files(*.txt);;All Files (*)</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>Select file</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdater</name>
    <message>
        <source>设备握手...</source>
        <translation>Device handshake...</translation>
    </message>
    <message>
        <source>发送握手命令失败</source>
        <translation>Failed to send the handshake command</translation>
    </message>
    <message>
        <source>握手成功</source>
        <translation>Handshake succeeded</translation>
    </message>
    <message>
        <source>握手失败</source>
        <translation>Handshake failed</translation>
    </message>
    <message>
        <source>读取芯片信息...</source>
        <translation>Reading chip information...</translation>
    </message>
    <message>
        <source>发送读ID命令失败</source>
        <translation>Failed to send the read ID command</translation>
    </message>
    <message>
        <source>芯片信息读取成功</source>
        <translation>Chip information read successfully</translation>
    </message>
    <message>
        <source>读取芯片信息失败</source>
        <translation>Failed to read chip information</translation>
    </message>
    <message>
        <source>发送设置参数命令失败</source>
        <translation>Failed to send the set parameters command</translation>
    </message>
    <message>
        <source>参数设置成功</source>
        <translation>Parameters set successfully</translation>
    </message>
    <message>
        <source>设置参数失败</source>
        <translation>Failed to set parameters</translation>
    </message>
    <message>
        <source>发送切换时钟命令失败</source>
        <translation>Failed to send the clock switch command</translation>
    </message>
    <message>
        <source>时钟切换成功</source>
        <translation>Clock switched successfully</translation>
    </message>
    <message>
        <source>切换时钟失败</source>
        <translation>Failed to switch the clock</translation>
    </message>
    <message>
        <source>发送启动烧录命令失败</source>
        <translation>Failed to send the start programming command</translation>
    </message>
    <message>
        <source>正在准备数据传输...</source>
        <translation>Preparing data transfer...</translation>
    </message>
    <message>
        <source>启动烧录失败</source>
        <translation>Failed to start programming</translation>
    </message>
    <message>
        <source>发送停止命令失败</source>
        <translation>Failed to send the stop command</translation>
    </message>
    <message>
        <source>停止命令失败</source>
        <translation>Stop command failed</translation>
    </message>
    <message>
        <source>发送复位命令失败</source>
        <translation>Failed to send the reset command</translation>
    </message>
    <message>
        <source>复位命令失败</source>
        <translation>Reset command failed</translation>
    </message>
    <message>
        <source>设备正在升级中，请等待完成</source>
        <translation>The device is being upgraded, please wait for it to finish</translation>
    </message>
    <message>
        <source>升级过程发生异常: %1</source>
        <translation>An error occurred during the upgrade: %1</translation>
    </message>
    <message>
        <source>升级过程发生未知异常</source>
        <translation>An unknown error occurred during the upgrade</translation>
    </message>
    <message>
        <source>无法打开固件文件</source>
        <translation>Cannot open the firmware file</translation>
    </message>
    <message>
        <source>读取固件文件失败</source>
        <translation>Failed to read the firmware file</translation>
    </message>
    <message>
        <source>固件文件无效</source>
        <translation>Invalid firmware file</translation>
    </message>
    <message>
        <source>查找设备...</source>
        <translation>Searching for the device...</translation>
    </message>
    <message>
        <source>切换串口...</source>
        <translation>Switching serial port...</translation>
    </message>
    <message>
        <source>打开串口失败</source>
        <translation>Failed to open the serial port</translation>
    </message>
    <message>
        <source>正在进行固件升级，请勿断开连接</source>
        <translation>Firmware upgrade in progress, please do not disconnect</translation>
    </message>
    <message>
        <source>重新打开串口失败</source>
        <translation>Failed to reopen the serial port</translation>
    </message>
    <message>
        <source>发送第 %1 包数据失败</source>
        <translation>Failed to send data packet %1</translation>
    </message>
    <message>
        <source>第 %1 包数据未收到确认</source>
        <translation>No acknowledgement received for data packet %1</translation>
    </message>
    <message>
        <source>发送固件头数据失败</source>
        <translation>Failed to send the firmware header</translation>
    </message>
    <message>
        <source>固件头数据未收到确认</source>
        <translation>No acknowledgement received for the firmware header</translation>
    </message>
    <message>
        <source>复位芯片成功</source>
        <translation>Chip reset succeeded</translation>
    </message>
    <message>
        <source>固件升级成功！</source>
        <translation>Firmware upgrade succeeded!</translation>
    </message>
    <message>
        <source>正在切换到升级状态，请勿断开设备</source>
        <translation>Switching to upgrade mode, please do not disconnect the device</translation>
    </message>
    <message>
        <source>升级已取消</source>
        <translation>Upgrade cancelled</translation>
    </message>
</context>
<context>
    <name>HttpDownloader</name>
    <message>
        <source>无法打开文件进行写入: %1</source>
        <translation>Failed to open file for writing: %1</translation>
    </message>
</context>
<context>
    <name>HttpMgr</name>
    <message>
        <source>JSON解析错误</source>
        <translation>JSON parse error</translation>
    </message>
    <message>
        <source>无效的JSON格式</source>
        <translation>Invalid JSON format</translation>
    </message>
    <message>
        <source>JSON格式错误</source>
        <translation>JSON format error</translation>
    </message>
    <message>
        <source>JSON解析失败</source>
        <translation>JSON parsing failed</translation>
    </message>
</context>
<context>
    <name>QuickQueryCardWidget</name>
    <message>
        <source>快捷使用指南</source>
        <translation>Quick Start Guide</translation>
    </message>
    <message>
        <source>保修政策</source>
        <translation>Warranty Policy</translation>
    </message>
    <message>
        <source>快捷查询</source>
        <translation>Quick Query</translation>
    </message>
</context>
<context>
    <name>SchemeNameDialog</name>
    <message>
        <source>新建预设</source>
        <translation>New preset</translation>
    </message>
    <message>
        <source>请输入预设名称</source>
        <translation>Please enter the preset name</translation>
    </message>
    <message>
        <source>请输入配置A名称</source>
        <translation>Please enter the name of configuration A</translation>
    </message>
    <message>
        <source>请输入配置B名称</source>
        <translation>Please enter the name of configuration B</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>配置A</source>
        <translation>Configuration A</translation>
    </message>
    <message>
        <source>配置B</source>
        <translation>Configuration B</translation>
    </message>
    <message>
        <source>预设名称不能超过%1字</source>
        <translation>The preset name cannot exceed %1 characters</translation>
    </message>
    <message>
        <source>配置A名称不能超过%1字</source>
        <translation>The name of configuration A cannot exceed %1 characters</translation>
    </message>
    <message>
        <source>配置B名称不能超过%1字</source>
        <translation>The name of configuration B cannot exceed %1 characters</translation>
    </message>
    <message>
        <source>预设名称:</source>
        <translation>Preset name:</translation>
    </message>
    <message>
        <source>配置A名称(最多%1字)</source>
        <translation>Configuration A name (up to %1 characters)</translation>
    </message>
    <message>
        <source>配置B名称(最多%1字)</source>
        <translation>Configuration B name (up to %1 characters)</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>预设名称不能为空</source>
        <translation>The preset name cannot be empty</translation>
    </message>
    <message>
        <source>预设名称不能包含 \ / : * ? &quot; &lt; &gt; | 字符</source>
        <translation>The preset name cannot contain the characters \ / : * ? &quot; &lt; &gt; |</translation>
    </message>
    <message>
        <source>配置A名称不能为空</source>
        <translation>The name of configuration A cannot be empty</translation>
    </message>
    <message>
        <source>配置B名称不能为空</source>
        <translation>The name of configuration B cannot be empty</translation>
    </message>
</context>
<context>
    <name>SideBar</name>
    <message>
        <source>首页</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>音效</source>
        <translation>EQ</translation>
    </message>
    <message>
        <source>游戏音效</source>
        <translation>Game EQ</translation>
    </message>
    <message>
        <source>战术感知</source>
        <translation>TactPer</translation>
    </message>
    <message>
        <source>虚拟声道</source>
        <translation>VAC</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>固件</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>SoundCard</source>
        <translation>SoundCard</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>Mixer</source>
        <translation>Mixer</translation>
    </message>
    <message>
        <source>Audio Out</source>
        <translation>Audio Out</translation>
    </message>
    <message>
        <source>个人</source>
        <translation>Personal</translation>
    </message>
</context>
<context>
    <name>SoundEffectCardWidget</name>
    <message>
        <source>当前音效</source>
        <translation>Current EQ</translation>
    </message>
    <message>
        <source>当前使用 : </source>
        <translation>Current EQ : </translation>
    </message>
    <message>
        <source>默认音效</source>
        <translation>Default EQ</translation>
    </message>
</context>
<context>
    <name>SubmitDialog</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>请输入音效名称</source>
        <translation>Please enter the EQ name</translation>
    </message>
    <message>
        <source>投稿音效配置</source>
        <translation>Submit EQ configuration</translation>
    </message>
    <message>
        <source>音效名称(最多%1字)</source>
        <translation>EQ name (up to %1 characters)</translation>
    </message>
    <message>
        <source>音效描述 (最多%1字)</source>
        <translation>EQ description (up to %1 characters)</translation>
    </message>
    <message>
        <source>请输入音效的详细描述(最多%1字)</source>
        <translation>Please enter a detailed description of the EQ (up to %1 characters)</translation>
    </message>
    <message>
        <source>音效名称不能超过%1字</source>
        <translation>The EQ name cannot exceed %1 characters</translation>
    </message>
    <message>
        <source>描述不能超过%1字</source>
        <translation>The description cannot exceed %1 characters</translation>
    </message>
    <message>
        <source>音效名称不能为空</source>
        <translation>The EQ name cannot be empty</translation>
    </message>
    <message>
        <source>音效描述不能为空</source>
        <translation>The EQ description cannot be empty</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
</context>
<context>
    <name>SwitchButtonWidget</name>
    <message>
        <source>已连接</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>未连接</source>
        <translation>Not connected</translation>
    </message>
</context>
<context>
    <name>USBSerialPort</name>
    <message>
        <source>No port found with VID: 0x%1, PID: 0x%2</source>
        <translation>No port found with VID: 0x%1, PID: 0x%2</translation>
    </message>
    <message>
        <source>Port is not open</source>
        <translation>Port is not open</translation>
    </message>
    <message>
        <source>Write operation timed out</source>
        <translation>Write operation timed out</translation>
    </message>
    <message>
        <source>Device not found</source>
        <translation>Device not found</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>Device is already open</source>
        <translation>Device is already open</translation>
    </message>
    <message>
        <source>Device was disconnected</source>
        <translation>Device was disconnected</translation>
    </message>
    <message>
        <source>Device is not open</source>
        <translation>Device is not open</translation>
    </message>
</context>
<context>
    <name>UploadFileDialog</name>
    <message>
        <source>上传曲线</source>
        <translation>Upload curve</translation>
    </message>
    <message>
        <source>自定义参考曲线名称</source>
        <translation>Custom reference curve name</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>名称不能超过%1字</source>
        <translation>The name cannot exceed %1 characters</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>请先选择或拖入参考曲线文件</source>
        <translation>Please select or drag in a reference curve file first</translation>
    </message>
</context>
<context>
    <name>UserInfoDialog</name>
    <message>
        <source>编辑信息</source>
        <translation>Edit profile</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>Username</translation>
    </message>
    <message>
        <source>修改信息</source>
        <translation>Update profile</translation>
    </message>
    <message>
        <source>退出登录</source>
        <translation>Log out</translation>
    </message>
    <message>
        <source>点击头像框选择文件上传头像</source>
        <translation>Click the avatar frame to choose a picture to upload as your avatar</translation>
    </message>
    <message>
        <source>请输入用户名(最多%1字)</source>
        <translation>Please enter a username (up to %1 characters)</translation>
    </message>
    <message>
        <source>选择头像</source>
        <translation>Choose avatar</translation>
    </message>
    <message>
        <source>用户名不能超过%1字</source>
        <translation>The username cannot exceed %1 characters</translation>
    </message>
    <message>
        <source>获取用户信息失败, 错误信息 : </source>
        <translation>Failed to get the user information, error message : </translation>
    </message>
    <message>
        <source>信息更新中...</source>
        <translation>Updating information...</translation>
    </message>
    <message>
        <source>上传图片失败, result msg : </source>
        <translation>Failed to upload the image, result msg : </translation>
    </message>
    <message>
        <source>修改信息失败, 错误信息 : </source>
        <translation>Failed to update the profile, error message : </translation>
    </message>
</context>
<context>
    <name>Wendmoor2Ota</name>
    <message>
        <source>读取固件升级文件.</source>
        <translation>Reading the firmware upgrade file.</translation>
    </message>
    <message>
        <source>无法打开文件 ：%1</source>
        <translation>Cannot open file: %1</translation>
    </message>
    <message>
        <source>读取文件失败</source>
        <translation>Failed to read the file</translation>
    </message>
    <message>
        <source>解析固件升级文件.</source>
        <translation>Parsing the firmware upgrade file.</translation>
    </message>
    <message>
        <source>解析bin文件失败</source>
        <translation>Failed to parse the bin file</translation>
    </message>
    <message>
        <source>正在进行固件升级，请勿断开连接</source>
        <translation>Firmware upgrade in progress, please do not disconnect</translation>
    </message>
    <message>
        <source>设置flash写入区域失败</source>
        <translation>Failed to set the flash write region</translation>
    </message>
    <message>
        <source>写入flash数据失败</source>
        <translation>Failed to write flash data</translation>
    </message>
    <message>
        <source>重启设备失败</source>
        <translation>Failed to restart the device</translation>
    </message>
    <message>
        <source>固件升级成功！</source>
        <translation>Firmware upgrade succeeded!</translation>
    </message>
</context>
</TS>
