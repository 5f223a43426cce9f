<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_CN">
<context>
    <name>AlertboxDialog</name>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AutoGainCheckDialog</name>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点击&quot;开始&quot;进行自动增益匹配</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检测%1电平中…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请对麦克风演奏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动增益设置完成</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动增益检测失败,请检查设备连接并重试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重试</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BTSerialPortComm</name>
    <message>
        <source>Port not found</source>
        <translation>端口未找到</translation>
    </message>
    <message>
        <source>Port is not open</source>
        <translation>端口未打开</translation>
    </message>
    <message>
        <source>Write operation timed out</source>
        <translation>写入操作超时</translation>
    </message>
</context>
<context>
    <name>CarouselWidget</name>
    <message>
        <source>查看详情</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CustomCurveMenu</name>
    <message>
        <source>上传曲线</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂无数据</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CustomToolButton</name>
    <message>
        <source>选择选项</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceListItem</name>
    <message>
        <source>%1 个设备</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceListWidget</name>
    <message>
        <source>蓝牙耳机</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有线耳机</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>解码耳放</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>声卡</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>我的设备</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileDropArea</name>
    <message>
        <source>点击此处选择文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>仅支持 REW 导出的 txt 频响文件，格式:Freq(Hz) SPL(dB) Phase(degrees)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>频响曲线数据文件(*.txt);;所有文件 (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FirmwareUpdater</name>
    <message>
        <source>设备握手...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送握手命令失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>握手成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>握手失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取芯片信息...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送读ID命令失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>芯片信息读取成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取芯片信息失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送设置参数命令失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参数设置成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置参数失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送切换时钟命令失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时钟切换成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>切换时钟失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送启动烧录命令失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在准备数据传输...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启动烧录失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送停止命令失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止命令失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送复位命令失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复位命令失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备正在升级中，请等待完成</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>升级过程发生异常: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>升级过程发生未知异常</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开固件文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取固件文件失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件文件无效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查找设备...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>切换串口...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开串口失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在进行固件升级，请勿断开连接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重新打开串口失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送第 %1 包数据失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第 %1 包数据未收到确认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送固件头数据失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件头数据未收到确认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复位芯片成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件升级成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在切换到升级状态，请勿断开设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>升级已取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HttpDownloader</name>
    <message>
        <source>无法打开文件进行写入: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HttpMgr</name>
    <message>
        <source>JSON解析错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无效的JSON格式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JSON格式错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JSON解析失败</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QuickQueryCardWidget</name>
    <message>
        <source>快捷使用指南</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保修政策</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>快捷查询</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SchemeNameDialog</name>
    <message>
        <source>新建预设</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入预设名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入配置A名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入配置B名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>预设名称不能超过%1字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置A名称不能超过%1字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置B名称不能超过%1字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>预设名称:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置A名称(最多%1字)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置B名称(最多%1字)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>预设名称不能为空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>预设名称不能包含 \ / : * ? &quot; &lt; &gt; | 字符</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置A名称不能为空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置B名称不能为空</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SideBar</name>
    <message>
        <source>首页</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>游戏音效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>战术感知</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>虚拟声道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SoundEffectCardWidget</name>
    <message>
        <source>当前音效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前使用 : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>默认音效</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SubmitDialog</name>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入音效名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>投稿音效配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音效名称(最多%1字)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音效描述 (最多%1字)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入音效的详细描述(最多%1字)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音效名称不能超过%1字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>描述不能超过%1字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音效名称不能为空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音效描述不能为空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SwitchButtonWidget</name>
    <message>
        <source>已连接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未连接</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>USBSerialPort</name>
    <message>
        <source>Device not found</source>
        <translation>未找到设备</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>权限不足</translation>
    </message>
    <message>
        <source>Device is already open</source>
        <translation>设备已打开</translation>
    </message>
    <message>
        <source>Device was disconnected</source>
        <translation>设备已断开连接</translation>
    </message>
    <message>
        <source>Device is not open</source>
        <translation>设备未打开</translation>
    </message>
    <message>
        <source>No port found with VID: 0x%1, PID: 0x%2</source>
        <translation>未找到 VID: 0x%1, PID: 0x%2 的端口</translation>
    </message>
    <message>
        <source>Port is not open</source>
        <translation>端口未打开</translation>
    </message>
    <message>
        <source>Write operation timed out</source>
        <translation>写入操作超时</translation>
    </message>
</context>
<context>
    <name>UploadFileDialog</name>
    <message>
        <source>上传曲线</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自定义参考曲线名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>名称不能超过%1字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先选择或拖入参考曲线文件</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UserInfoDialog</name>
    <message>
        <source>编辑信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>退出登录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点击头像框选择文件上传头像</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入用户名(最多%1字)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择头像</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户名不能超过%1字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取用户信息失败, 错误信息 : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信息更新中...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上传图片失败, result msg : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改信息失败, 错误信息 : </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Wendmoor2Ota</name>
    <message>
        <source>读取固件升级文件.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开文件 ：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取文件失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>解析固件升级文件.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>解析bin文件失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在进行固件升级，请勿断开连接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置flash写入区域失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入flash数据失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重启设备失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件升级成功！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
