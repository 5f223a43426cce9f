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
    <name>AppUpdate</name>
    <message>
        <source>检测到有新版本,%1
更新内容:%2
如要更新请点击「确定」按钮</source>
        <translation>A new version was found, %1
What&apos;s new: %2
To update, click &quot;OK&quot;.</translation>
    </message>
    <message>
        <source>更新提示</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>忽略此版本</source>
        <translation>Ignore this version</translation>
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
        <source>已是最新版</source>
        <translation>Already up to date</translation>
    </message>
    <message>
        <source>正在下载新版本</source>
        <translation>Downloading the new version</translation>
    </message>
    <message>
        <source>安装程序启动失败</source>
        <translation>The installer failed to start</translation>
    </message>
    <message>
        <source>检查失败，请稍后重试</source>
        <translation>Check failed, please try again later</translation>
    </message>
</context>
<context>
    <name>AutoEq</name>
    <message>
        <source>产品曲线和目标曲线不能相同，请重新选择</source>
        <translation>The product curve and target curve cannot be the same. Please select again</translation>
    </message>
    <message>
        <source>请先选择产品曲线</source>
        <translation>Please select a product curve first</translation>
    </message>
    <message>
        <source>请先选择目标曲线</source>
        <translation>Please select a target curve first</translation>
    </message>
    <message>
        <source>数据处理中</source>
        <translation>Processing data...</translation>
    </message>
    <message>
        <source>计算失败</source>
        <translation>Calculation failed</translation>
    </message>
    <message>
        <source>数据处理完成</source>
        <translation>Data processing complete</translation>
    </message>
    <message>
        <source>自定义音效</source>
        <translation>Custom EQ</translation>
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
    <name>CardActions</name>
    <message>
        <source>收藏</source>
        <translation>Favourite</translation>
    </message>
    <message>
        <source>收藏功能需先登录才可进行，若需要收藏请点击确认跳转登录界面，不需要则点击取消</source>
        <translation>Please log in to add favourites. Click OK to go to the login page, or Cancel if you do not need to.</translation>
    </message>
    <message>
        <source>执行失败,error:</source>
        <translation>Failed, error: </translation>
    </message>
    <message>
        <source>音效收藏成功</source>
        <translation>EQ added to favourites</translation>
    </message>
    <message>
        <source>取消音效收藏成功</source>
        <translation>EQ removed from favourites</translation>
    </message>
    <message>
        <source>删除 </source>
        <translation>Delete </translation>
    </message>
    <message>
        <source> 成功</source>
        <translation> succeeded</translation>
    </message>
    <message>
        <source> 失败, 失败信息: </source>
        <translation> failed, message: </translation>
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
    <name>CloudAccount</name>
    <message>
        <source>登录成功</source>
        <translation>Logged in</translation>
    </message>
    <message>
        <source>登录失败</source>
        <translation>Login failed</translation>
    </message>
    <message>
        <source>个人</source>
        <translation>Personal</translation>
    </message>
    <message>
        <source>退出登录成功</source>
        <translation>Logged out</translation>
    </message>
    <message>
        <source>信息更新成功</source>
        <translation>Profile updated</translation>
    </message>
</context>
<context>
    <name>CodeCountdown</name>
    <message>
        <source>%1秒后重新获取</source>
        <translation>Resend in %1 s</translation>
    </message>
</context>
<context>
    <name>CommunityEqLists</name>
    <message>
        <source>音效配置</source>
        <translation>EQ settings</translation>
    </message>
    <message>
        <source>查看个人音效配置需先登录才可进行，若需要请点击确认跳转登录界面，不需要则点击取消</source>
        <translation>Please log in to view your own EQ settings. Click OK to go to the login page, or Cancel if you do not need to.</translation>
    </message>
    <message>
        <source>搜索内容不能为空</source>
        <translation>The search text cannot be empty</translation>
    </message>
</context>
<context>
    <name>CurvePickers</name>
    <message>
        <source>产品曲线和目标曲线不能相同，请重新选择</source>
        <translation>The product curve and target curve cannot be the same. Please select again</translation>
    </message>
    <message>
        <source>下载曲线数据中...</source>
        <translation>Downloading curve data...</translation>
    </message>
    <message>
        <source>下载曲线数据失败</source>
        <translation>Failed to download curve data</translation>
    </message>
    <message>
        <source>数据处理完成</source>
        <translation>Data processing complete</translation>
    </message>
    <message>
        <source>上传曲线</source>
        <translation>Upload curve</translation>
    </message>
    <message>
        <source>未选择文件</source>
        <translation>No file selected</translation>
    </message>
    <message>
        <source>上传曲线数据中</source>
        <translation>Uploading curve data...</translation>
    </message>
    <message>
        <source>上传曲线数据失败，失败原因:</source>
        <translation>Failed to upload curve data. Reason:</translation>
    </message>
    <message>
        <source>上传曲线数据成功</source>
        <translation>Curve data uploaded successfully</translation>
    </message>
    <message>
        <source>删除失败或超时</source>
        <translation>Deletion failed or timed out</translation>
    </message>
    <message>
        <source>删除失败:</source>
        <translation>Deletion failed:</translation>
    </message>
    <message>
        <source>删除成功</source>
        <translation>Deleted successfully</translation>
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
    <name>DacDevicePage</name>
    <message>
        <source>DRE优化功能需升级固件后使用。</source>
        <translation>DRE optimisation needs a firmware upgrade.</translation>
    </message>
    <message>
        <source>431xx芯片内置了动态范围增强功能（DRE），该功能主要用于拓宽动态范围，但是会导致多音测试时失真劣化。<byte value="xd"/>
HALVORIS针对该问题进行了调教，DRE优化开启后保证了较低输出电平时的动态范围，解决了多音测试时失真劣化问题。</source>
        <translation>The 431xx chip has a built-in dynamic range enhancement (DRE). It widens the dynamic range but increases distortion in multi-tone tests.</translation>
    </message>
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
    <message>
        <source>声道平衡</source>
        <translation>Channel balance</translation>
    </message>
    <message>
        <source>左</source>
        <translation>L</translation>
    </message>
    <message>
        <source>右</source>
        <translation>R</translation>
    </message>
    <message>
        <source>当前音量</source>
        <translation>Current volume</translation>
    </message>
    <message>
        <source>采样率</source>
        <translation>Sample rate</translation>
    </message>
    <message>
        <source>麦克风音量增益</source>
        <translation>Microphone gain</translation>
    </message>
    <message>
        <source>声音设置</source>
        <translation>Sound settings</translation>
    </message>
    <message>
        <source>选择音效后，可实时预览播放效果；点击「保存并应用」，所选音效将立即覆盖原有设置并生效。</source>
        <translation>After choosing an EQ you can preview it live; click &quot;Save and apply&quot; and it replaces the current settings at once.</translation>
    </message>
    <message>
        <source>保存并应用</source>
        <translation>Save and apply</translation>
    </message>
    <message>
        <source>增益</source>
        <translation>Gain</translation>
    </message>
    <message>
        <source>滤波器</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>DAC输出模式</source>
        <translation>DAC output mode</translation>
    </message>
    <message>
        <source>灯光</source>
        <translation>Lights</translation>
    </message>
    <message>
        <source>官方预设</source>
        <translation>Official presets</translation>
    </message>
    <message>
        <source>DAC DRE优化</source>
        <translation>DAC DRE optimisation</translation>
    </message>
    <message>
        <source>点击查看DRE功能说明</source>
        <translation>Click to read about DRE</translation>
    </message>
    <message>
        <source>增益选择</source>
        <translation>Gain</translation>
    </message>
    <message>
        <source>低增益 2Vrms</source>
        <translation>Low gain 2Vrms</translation>
    </message>
    <message>
        <source>高增益 4Vrms</source>
        <translation>High gain 4Vrms</translation>
    </message>
    <message>
        <source>滤波器选择</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>低延迟快速陡降</source>
        <translation>Fast roll-off, low latency</translation>
    </message>
    <message>
        <source>带相位补偿快速陡降</source>
        <translation>Fast roll-off, phase compensated</translation>
    </message>
    <message>
        <source>低延迟慢速缓降</source>
        <translation>Slow roll-off, low latency</translation>
    </message>
    <message>
        <source>带相位补偿慢速缓降</source>
        <translation>Slow roll-off, phase compensated</translation>
    </message>
    <message>
        <source>NOS非过采样滤波器</source>
        <translation>NOS non-oversampling filter</translation>
    </message>
    <message>
        <source>DAC输出模式选择</source>
        <translation>DAC output mode</translation>
    </message>
    <message>
        <source>灯光选择</source>
        <translation>Lights</translation>
    </message>
    <message>
        <source>开启</source>
        <translation>On</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>麦克风音量增益选择</source>
        <translation>Microphone gain</translation>
    </message>
    <message>
        <source>官方预设选择</source>
        <translation>Official preset</translation>
    </message>
    <message>
        <source>自然音效</source>
        <translation>Natural</translation>
    </message>
    <message>
        <source>均衡音效</source>
        <translation>Balanced</translation>
    </message>
    <message>
        <source>流行音效</source>
        <translation>Pop</translation>
    </message>
    <message>
        <source>乐器增强</source>
        <translation>Instrument boost</translation>
    </message>
</context>
<context>
    <name>DacPageControls</name>
    <message>
        <source>设置增益模式成功</source>
        <translation>Gain mode set</translation>
    </message>
    <message>
        <source>设置增益模式失败</source>
        <translation>Failed to set the gain mode</translation>
    </message>
    <message>
        <source>设置滤波器类型成功</source>
        <translation>Filter type set</translation>
    </message>
    <message>
        <source>设置滤波器类型失败</source>
        <translation>Failed to set the filter type</translation>
    </message>
    <message>
        <source>设置DAC输出模式成功</source>
        <translation>DAC output mode set</translation>
    </message>
    <message>
        <source>设置DAC输出模式失败</source>
        <translation>Failed to set the DAC output mode</translation>
    </message>
    <message>
        <source>当前尚未连接设备</source>
        <translation>No device connected</translation>
    </message>
    <message>
        <source>当前设备不支持音效调节</source>
        <translation>This device does not support EQ tuning</translation>
    </message>
    <message>
        <source>开启灯光成功</source>
        <translation>Lights turned on</translation>
    </message>
    <message>
        <source>关闭灯光成功</source>
        <translation>Lights turned off</translation>
    </message>
    <message>
        <source>开启灯光失败</source>
        <translation>Failed to turn the lights on</translation>
    </message>
    <message>
        <source>关闭灯光失败</source>
        <translation>Failed to turn the lights off</translation>
    </message>
    <message>
        <source>官方配置 - </source>
        <translation>Official - </translation>
    </message>
    <message>
        <source>设置官方预设成功</source>
        <translation>Official preset set</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>设置DRE成功</source>
        <translation>DRE set</translation>
    </message>
    <message>
        <source>设置DRE失败</source>
        <translation>Failed to set DRE</translation>
    </message>
    <message>
        <source>当前未选择任何官方音效项，请先点击选择再进行保存</source>
        <translation>No official EQ is selected. Please select one before saving.</translation>
    </message>
    <message>
        <source>音效保存至设备成功</source>
        <translation>EQ saved to the device</translation>
    </message>
</context>
<context>
    <name>DacStatusDisplay</name>
    <message>
        <source>未播放音乐</source>
        <translation>Not playing</translation>
    </message>
    <message>
        <source>低延迟快速陡降</source>
        <translation>Fast roll-off, low latency</translation>
    </message>
    <message>
        <source>带相位补偿快速陡降</source>
        <translation>Fast roll-off, phase compensated</translation>
    </message>
    <message>
        <source>低延迟慢速缓降</source>
        <translation>Slow roll-off, low latency</translation>
    </message>
    <message>
        <source>带相位补偿慢速缓降</source>
        <translation>Slow roll-off, phase compensated</translation>
    </message>
    <message>
        <source>NOS非过采样滤波器</source>
        <translation>NOS non-oversampling filter</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>低增益 2Vrms</source>
        <translation>Low gain 2Vrms</translation>
    </message>
    <message>
        <source>高增益 4Vrms</source>
        <translation>High gain 4Vrms</translation>
    </message>
    <message>
        <source>开启</source>
        <translation>On</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Off</translation>
    </message>
</context>
<context>
    <name>DeviceEqMatcher</name>
    <message>
        <source>自定义音效</source>
        <translation>Custom EQ</translation>
    </message>
    <message>
        <source>无详细描述</source>
        <translation>No detailed description</translation>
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
    <name>DevicePages</name>
    <message>
        <source>官方配置 - </source>
        <translation>Official - </translation>
    </message>
    <message>
        <source>当前尚未连接设备</source>
        <translation>No device connected</translation>
    </message>
    <message>
        <source>检测到蓝牙设备</source>
        <translation>Bluetooth device detected</translation>
    </message>
    <message>
        <source>断开</source>
        <translation>disconnected</translation>
    </message>
    <message>
        <source>插入</source>
        <translation>plugged in</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>removed</translation>
    </message>
    <message>
        <source>检测到设备</source>
        <translation>Device detected</translation>
    </message>
    <message>
        <source>插入并连接成功</source>
        <translation>plugged in and connected</translation>
    </message>
    <message>
        <source>更新提示</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>当前设备固件为初始版本，为体验完整功能请前往固件升级界面升级设备固件</source>
        <translation>The device runs its first firmware version. To use every feature, upgrade it on the firmware page.</translation>
    </message>
    <message>
        <source>拔出</source>
        <translation>unplugged</translation>
    </message>
    <message>
        <source>Steadfast特调预设</source>
        <translation>Steadfast tuned preset</translation>
    </message>
</context>
<context>
    <name>EffectCaption</name>
    <message>
        <source>当前使用 : </source>
        <translation>Current EQ : </translation>
    </message>
</context>
<context>
    <name>EqEditorColumn</name>
    <message>
        <source>预设音效|</source>
        <translation>Presets|</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>收藏</source>
        <translation>Favourite</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>投稿</source>
        <translation>Submit</translation>
    </message>
    <message>
        <source>产品曲线|</source>
        <translation>Product curve|</translation>
    </message>
    <message>
        <source>HALVORIS</source>
        <translation>HALVORIS</translation>
    </message>
    <message>
        <source>My Curve</source>
        <translation>My Curve</translation>
    </message>
    <message>
        <source>目标曲线|</source>
        <translation>Target curve|</translation>
    </message>
    <message>
        <source>Popular</source>
        <translation>Popular</translation>
    </message>
    <message>
        <source>Auto EQ</source>
        <translation>Auto EQ</translation>
    </message>
</context>
<context>
    <name>EqItemConversion</name>
    <message>
        <source>官方配置</source>
        <translation>Official</translation>
    </message>
    <message>
        <source>音效社区</source>
        <translation>EQ community</translation>
    </message>
    <message>
        <source>音效收藏</source>
        <translation>EQ favourites</translation>
    </message>
</context>
<context>
    <name>EqListView</name>
    <message>
        <source>没有相关内容</source>
        <translation>No content available</translation>
    </message>
</context>
<context>
    <name>EqMatchRules</name>
    <message>
        <source>默认音效</source>
        <translation>Default EQ</translation>
    </message>
    <message>
        <source>自然音效</source>
        <translation>Natural</translation>
    </message>
    <message>
        <source>均衡音效</source>
        <translation>Balanced</translation>
    </message>
    <message>
        <source>流行音效</source>
        <translation>Pop</translation>
    </message>
    <message>
        <source>乐器增强</source>
        <translation>Instrument boost</translation>
    </message>
    <message>
        <source>Steadfast特调预设</source>
        <translation>Steadfast tuned preset</translation>
    </message>
    <message>
        <source>还原音效</source>
        <translation>Faithful</translation>
    </message>
    <message>
        <source>人声增强</source>
        <translation>Vocal boost</translation>
    </message>
    <message>
        <source>标准音效</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Phone游戏音效 - </source>
        <translation>Phone Game EQ - </translation>
    </message>
    <message>
        <source>PC游戏音效 - </source>
        <translation>PC Game EQ - </translation>
    </message>
    <message>
        <source>Switch游戏音效 - </source>
        <translation>Switch Game EQ - </translation>
    </message>
    <message>
        <source>战术感知</source>
        <translation>Tactical Awareness</translation>
    </message>
    <message>
        <source>官方配置</source>
        <translation>Official</translation>
    </message>
    <message>
        <source>音效社区</source>
        <translation>EQ community</translation>
    </message>
    <message>
        <source>游戏音效 - </source>
        <translation>Game EQ - </translation>
    </message>
    <message>
        <source>音效收藏</source>
        <translation>EQ favourites</translation>
    </message>
</context>
<context>
    <name>EqSubmission</name>
    <message>
        <source>投稿</source>
        <translation>Submit</translation>
    </message>
    <message>
        <source>投稿功能需先登录才可进行，若需要投稿请点击确认跳转登录界面，不需要则点击取消</source>
        <translation>Please log in to submit. Click OK to go to the login page, or Cancel if you do not need to.</translation>
    </message>
    <message>
        <source>当前尚未连接设备</source>
        <translation>No device connected</translation>
    </message>
    <message>
        <source>投稿失败 %1</source>
        <translation>Submission failed %1</translation>
    </message>
    <message>
        <source>投稿成功</source>
        <translation>Submitted</translation>
    </message>
</context>
<context>
    <name>FavoriteEqList</name>
    <message>
        <source>收藏</source>
        <translation>Favourite</translation>
    </message>
    <message>
        <source>收藏功能需先登录才可进行，若需要收藏请点击确认跳转登录界面，不需要则点击取消</source>
        <translation>Please log in to add favourites. Click OK to go to the login page, or Cancel if you do not need to.</translation>
    </message>
    <message>
        <source>音效配置</source>
        <translation>EQ settings</translation>
    </message>
    <message>
        <source>查看个人音效收藏需先登录才可进行，若需要请点击确认跳转登录界面，不需要则点击取消</source>
        <translation>Please log in to view your EQ favourites. Click OK to go to the login page, or Cancel if you do not need to.</translation>
    </message>
    <message>
        <source>当前尚未连接设备</source>
        <translation>No device connected</translation>
    </message>
    <message>
        <source>收藏自定义音效配置</source>
        <translation>Add custom EQ to favourites</translation>
    </message>
    <message>
        <source>添加音效收藏失败</source>
        <translation>Failed to add the EQ to favourites</translation>
    </message>
    <message>
        <source>添加音效收藏成功</source>
        <translation>EQ added to favourites</translation>
    </message>
    <message>
        <source>取消音效收藏失败</source>
        <translation>Failed to remove the EQ from favourites</translation>
    </message>
    <message>
        <source>取消音效收藏成功</source>
        <translation>EQ removed from favourites</translation>
    </message>
</context>
<context>
    <name>FeedbackForm</name>
    <message>
        <source>请输入反馈信息</source>
        <translation>Please enter your feedback</translation>
    </message>
    <message>
        <source>提交</source>
        <translation>Submit</translation>
    </message>
    <message>
        <source>反馈信息不能超过300字</source>
        <translation>Feedback cannot be longer than 300 characters</translation>
    </message>
    <message>
        <source>温馨提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>提交反馈建议需先登录个人账号，若需要请点击确认跳转登录界面，不需要则点击取消</source>
        <translation>Please log in to send feedback. Click OK to go to the login page, or Cancel if you do not need to.</translation>
    </message>
    <message>
        <source>操作正在进行中，请勿频繁操作</source>
        <translation>Still working on it, please do not repeat the action</translation>
    </message>
    <message>
        <source>反馈已提交</source>
        <translation>Feedback sent</translation>
    </message>
    <message>
        <source>上传图片失败, result msg : </source>
        <translation>Failed to upload the picture, result msg : </translation>
    </message>
    <message>
        <source>选择附件</source>
        <translation>Choose attachments</translation>
    </message>
    <message>
        <source>图片 (*.png *.jpg *.jpeg *.bmp);;视频 (*.mp4 *.avi *.mov *.mkv)</source>
        <translation>Images (*.png *.jpg *.jpeg *.bmp);;Videos (*.mp4 *.avi *.mov *.mkv)</translation>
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
    <name>FirmwarePages</name>
    <message>
        <source>有新固件版本(V%1),如要更新请点击上方「固件OTA升级」按钮进行更新</source>
        <translation>New firmware (V%1) available. To update, click &quot;Firmware OTA upgrade&quot; above.</translation>
    </message>
    <message>
        <source>有新固件版本(V%1),固件更新内容:%2</source>
        <translation>New firmware (V%1) available. What&apos;s new: %2</translation>
    </message>
    <message>
        <source>如要更新请点击上方「固件OTA升级」按钮进行更新</source>
        <translation>To update, click &quot;Firmware OTA upgrade&quot; above</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>读取设备固件版本失败</source>
        <translation>Failed to read the device firmware version</translation>
    </message>
    <message>
        <source>目前已是最新版本，无需更新</source>
        <translation>Already the latest version, no update needed</translation>
    </message>
    <message>
        <source>当前设备处于待升级状态，请点击「固件OTA升级」按钮进行升级</source>
        <translation>The device is waiting for an upgrade. Click &quot;Firmware OTA upgrade&quot; to upgrade it.</translation>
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
    <name>FirmwareUpgradeFlow</name>
    <message>
        <source>握手失败</source>
        <translation>Handshake failed</translation>
    </message>
    <message>
        <source>读取设备信息失败</source>
        <translation>Failed to read the device information</translation>
    </message>
    <message>
        <source>当前尚未连接设备</source>
        <translation>No device connected</translation>
    </message>
    <message>
        <source>查询失败，请检查当前网络状况</source>
        <translation>Query failed, please check your network</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>固件更新</source>
        <translation>Firmware update</translation>
    </message>
    <message>
        <source>目前已是最新版本，无需更新</source>
        <translation>Already the latest version, no update needed</translation>
    </message>
    <message>
        <source>设备固件已损坏</source>
        <translation>The device firmware is damaged</translation>
    </message>
    <message>
        <source>设备固件已损坏，请通过官方渠道联系售后客服重新烧录固件。
海外用户请通过官网或购买渠道联系售后服务。</source>
        <translation>The device firmware is damaged. Please contact after-sales service through the official channels to have it reflashed.
Overseas users please contact after-sales service through the official website or your retailer.</translation>
    </message>
    <message>
        <source>读取设备固件版本失败</source>
        <translation>Failed to read the device firmware version</translation>
    </message>
    <message>
        <source>读取最新固件版本失败</source>
        <translation>Failed to read the newest firmware version</translation>
    </message>
    <message>
        <source>有新固件版本(V%1),如要更新请点击「确定」按钮</source>
        <translation>New firmware (V%1) available. To update, click &quot;OK&quot;.</translation>
    </message>
    <message>
        <source>有新固件版本(V%1),固件更新内容:%2,如要更新请点击「确定」按钮</source>
        <translation>New firmware (V%1) available. What&apos;s new: %2. To update, click &quot;OK&quot;.</translation>
    </message>
    <message>
        <source>升级工具未在以下目录中找到 : </source>
        <translation>The upgrade tool was not found in this folder : </translation>
    </message>
    <message>
        <source>文件已损坏！</source>
        <translation>The file is damaged!</translation>
    </message>
    <message>
        <source>固件升级失败</source>
        <translation>Firmware upgrade failed</translation>
    </message>
</context>
<context>
    <name>FirmwareUpgradePage</name>
    <message>
        <source>固件升级</source>
        <translation>Firmware upgrade</translation>
    </message>
    <message>
        <source>固件升级过程中请勿拔出设备或者断开连接，以免固件升级失败。</source>
        <translation>Do not unplug or disconnect the device while the firmware is being upgraded, or the upgrade may fail.</translation>
    </message>
    <message>
        <source>当前状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>固件OTA升级</source>
        <translation>Firmware OTA upgrade</translation>
    </message>
    <message>
        <source>检查更新</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <source>当前版本</source>
        <translation>Current version</translation>
    </message>
    <message>
        <source>最新版本</source>
        <translation>Latest version</translation>
    </message>
    <message>
        <source>载入本地固件升级</source>
        <translation>Load local firmware</translation>
    </message>
</context>
<context>
    <name>GameEqPages</name>
    <message>
        <source>没有相关内容</source>
        <translation>No content available</translation>
    </message>
    <message>
        <source>加载数据中...</source>
        <translation>Loading data...</translation>
    </message>
    <message>
        <source>下载曲线数据失败</source>
        <translation>Failed to download curve data</translation>
    </message>
    <message>
        <source>数据加载完成</source>
        <translation>Data loaded</translation>
    </message>
</context>
<context>
    <name>GameEqRules</name>
    <message>
        <source>Phone游戏音效</source>
        <translation>Phone Game EQ</translation>
    </message>
    <message>
        <source>PC游戏音效</source>
        <translation>PC Game EQ</translation>
    </message>
    <message>
        <source>Switch游戏音效</source>
        <translation>Switch Game EQ</translation>
    </message>
    <message>
        <source>游戏音效</source>
        <translation>Game EQ</translation>
    </message>
    <message>
        <source>无详细描述</source>
        <translation>No detailed description</translation>
    </message>
</context>
<context>
    <name>HomePage</name>
    <message>
        <source>同轴圈铁 | 双单元协同
入耳式HiFi耳机</source>
        <translation>Coaxial hybrid | Two drivers in concert
In-ear HiFi earphones</translation>
    </message>
    <message>
        <source>便携式解码器
双解码双运放芯片</source>
        <translation>Portable DAC
Dual DAC and dual op-amp chips</translation>
    </message>
    <message>
        <source>KRD5架构单动圈旗舰
HIFI入耳式耳机</source>
        <translation>KRD5 single dynamic driver flagship
HiFi in-ear earphones</translation>
    </message>
    <message>
        <source>KRD5架构单动圈
入耳式HIFI监听耳机</source>
        <translation>KRD5 single dynamic driver
In-ear HiFi monitors</translation>
    </message>
    <message>
        <source>开放式双动圈旗舰
入耳式HI-FI耳机</source>
        <translation>Open-back dual dynamic driver flagship
In-ear HiFi earphones</translation>
    </message>
    <message>
        <source>TELRUNE-第五代KRD旗舰动圈单元
12+N种声音TELRUNE 个性化听音体验</source>
        <translation>TELRUNE - fifth-generation KRD flagship dynamic driver
12+N sound signatures, TELRUNE personal listening</translation>
    </message>
    <message>
        <source>TELRUNE联名版</source>
        <translation>TELRUNE edition</translation>
    </message>
    <message>
        <source>「Steadfast」特邀联名限定版
第五代KRD旗舰动圈单元</source>
        <translation>&quot;Steadfast&quot; limited collaboration edition
Fifth-generation KRD flagship dynamic driver</translation>
    </message>
    <message>
        <source>KRD4 ULTRA 单动圈技术
4档声音调节</source>
        <translation>KRD4 ULTRA single dynamic driver
4 sound settings</translation>
    </message>
    <message>
        <source>迷宫单动圈入耳式耳机</source>
        <translation>Labyrinth single dynamic in-ear earphones</translation>
    </message>
    <message>
        <source>双重后腔单动圈耳机</source>
        <translation>Dual rear-chamber single dynamic earphones</translation>
    </message>
    <message>
        <source>便携式解码耳放
双解码芯片</source>
        <translation>Portable DAC/amplifier
Dual DAC chips</translation>
    </message>
    <message>
        <source>低延迟快速陡降</source>
        <translation>Fast roll-off, low latency</translation>
    </message>
    <message>
        <source>带相位补偿快速陡降</source>
        <translation>Fast roll-off, phase compensated</translation>
    </message>
    <message>
        <source>低延迟慢速缓降</source>
        <translation>Slow roll-off, low latency</translation>
    </message>
    <message>
        <source>带相位补偿慢速缓降</source>
        <translation>Slow roll-off, phase compensated</translation>
    </message>
    <message>
        <source>NOS非过采样滤波器</source>
        <translation>NOS non-oversampling filter</translation>
    </message>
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
    <message>
        <source>设置滤波器类型失败</source>
        <translation>Failed to set the filter type</translation>
    </message>
    <message>
        <source>设置滤波器类型成功</source>
        <translation>Filter type set</translation>
    </message>
    <message>
        <source>当前滤波器</source>
        <translation>Current filter</translation>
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
    <name>ImageViewer</name>
    <message>
        <source>Failed to load image.</source>
        <translation>Failed to load image.</translation>
    </message>
    <message>
        <source>Network error: </source>
        <translation>Network error: </translation>
    </message>
</context>
<context>
    <name>LibraryColumn</name>
    <message>
        <source>官方</source>
        <translation>Official</translation>
    </message>
    <message>
        <source>精选</source>
        <translation>Featured</translation>
    </message>
    <message>
        <source>游戏</source>
        <translation>Games</translation>
    </message>
    <message>
        <source>我的</source>
        <translation>Mine</translation>
    </message>
    <message>
        <source>收藏</source>
        <translation>Favourite</translation>
    </message>
    <message>
        <source>请输入精选音效名称</source>
        <translation>Search featured EQs</translation>
    </message>
    <message>
        <source>按时间</source>
        <translation>By time</translation>
    </message>
    <message>
        <source>按下载量</source>
        <translation>By downloads</translation>
    </message>
    <message>
        <source>按收藏数</source>
        <translation>By favourites</translation>
    </message>
    <message>
        <source>所有</source>
        <translation>All</translation>
    </message>
    <message>
        <source>待审核</source>
        <translation>In review</translation>
    </message>
    <message>
        <source>未过审</source>
        <translation>Not approved</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>加载 Phone 游戏音效内容失败</source>
        <translation>Failed to load the Phone game EQs</translation>
    </message>
    <message>
        <source>加载 PC 游戏音效内容失败</source>
        <translation>Failed to load the PC game EQs</translation>
    </message>
    <message>
        <source>加载 Switch 游戏音效内容失败</source>
        <translation>Failed to load the Switch game EQs</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>显示面板</source>
        <translation>Show panel</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
</context>
<context>
    <name>PeqBandPanel</name>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Freq(Hz)</source>
        <translation>Freq(Hz)</translation>
    </message>
    <message>
        <source>Gain(dB)</source>
        <translation>Gain(dB)</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Quality</translation>
    </message>
</context>
<context>
    <name>ProductSelector</name>
    <message>
        <source>请选择设备</source>
        <translation>Please choose a device</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>自定义音效收藏</source>
        <translation>Custom EQ favourites</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>点击查看功能说明</source>
        <translation>Click to read about this feature</translation>
    </message>
    <message>
        <source>采样率</source>
        <translation>Sample rate</translation>
    </message>
    <message>
        <source>缓冲区大小</source>
        <translation>Buffer size</translation>
    </message>
    <message>
        <source>安全模式</source>
        <translation>Safe mode</translation>
    </message>
    <message>
        <source>硬件版本</source>
        <translation>Hardware version</translation>
    </message>
    <message>
        <source>固件版本</source>
        <translation>Firmware version</translation>
    </message>
    <message>
        <source>序列号</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>温度</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>LCD屏亮度调节</source>
        <translation>LCD brightness</translation>
    </message>
    <message>
        <source>RGB亮度调节</source>
        <translation>RGB brightness</translation>
    </message>
    <message>
        <source>RGB颜色修改</source>
        <translation>RGB colour</translation>
    </message>
    <message>
        <source>RGB闪烁方式</source>
        <translation>RGB lighting mode</translation>
    </message>
    <message>
        <source>呼吸</source>
        <translation>Breathing</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>常亮</source>
        <translation>Always on</translation>
    </message>
    <message>
        <source>息屏/自动休眠时间</source>
        <translation>Screen off / auto sleep</translation>
    </message>
    <message>
        <source>从不</source>
        <translation>Never</translation>
    </message>
    <message>
        <source>自动返回主界面</source>
        <translation>Back to the home screen</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>主题</source>
        <translation>Theme</translation>
    </message>
    <message>
        <source>深色</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>浅色</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>加载配置A</source>
        <translation>Load configuration A</translation>
    </message>
    <message>
        <source>加载配置B</source>
        <translation>Load configuration B</translation>
    </message>
    <message>
        <source>1输入配置</source>
        <translation>Input 1 settings</translation>
    </message>
    <message>
        <source>2输入配置</source>
        <translation>Input 2 settings</translation>
    </message>
    <message>
        <source>3输入配置</source>
        <translation>Input 3 settings</translation>
    </message>
    <message>
        <source>4输入配置</source>
        <translation>Input 4 settings</translation>
    </message>
    <message>
        <source>OTG输入配置</source>
        <translation>OTG input settings</translation>
    </message>
    <message>
        <source>切换输入通道</source>
        <translation>Switch input channel</translation>
    </message>
    <message>
        <source>1+2输出配置</source>
        <translation>Output 1+2 settings</translation>
    </message>
    <message>
        <source>3+4输出配置</source>
        <translation>Output 3+4 settings</translation>
    </message>
    <message>
        <source>耳机输出配置</source>
        <translation>Headphone output settings</translation>
    </message>
    <message>
        <source>SPDIF输出配置</source>
        <translation>SPDIF output settings</translation>
    </message>
    <message>
        <source>OTG输出配置</source>
        <translation>OTG output settings</translation>
    </message>
    <message>
        <source>切换输出通道</source>
        <translation>Switch output channel</translation>
    </message>
    <message>
        <source>返回上一级</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>返回主界面</source>
        <translation>Home screen</translation>
    </message>
    <message>
        <source>按键A功能</source>
        <translation>Button A function</translation>
    </message>
    <message>
        <source>耳机输出</source>
        <translation>Headphone output</translation>
    </message>
    <message>
        <source>按键B功能</source>
        <translation>Button B function</translation>
    </message>
    <message>
        <source>输入通道切换</source>
        <translation>Input channel switch</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>固件更新</source>
        <translation>Firmware update</translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation>Factory reset</translation>
    </message>
    <message>
        <source>预设</source>
        <translation>Presets</translation>
    </message>
    <message>
        <source>导入配置方案</source>
        <translation>Import scheme</translation>
    </message>
    <message>
        <source>新建</source>
        <translation>New</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>自动保存</source>
        <translation>Auto-save</translation>
    </message>
    <message>
        <source>请选择一个 .bin 文件</source>
        <translation>Please choose a .bin file</translation>
    </message>
    <message>
        <source>Binary files (*.bin);;All files (*.*)</source>
        <translation>Binary files (*.bin);;All files (*.*)</translation>
    </message>
    <message>
        <source>声卡设备未连接</source>
        <translation>Sound card not connected</translation>
    </message>
    <message>
        <source>加载预设配置中...</source>
        <translation>Loading preset...</translation>
    </message>
    <message>
        <source>加载预设配置成功</source>
        <translation>Preset loaded</translation>
    </message>
    <message>
        <source>部分设置未能写入声卡</source>
        <translation>Some settings could not be written to the sound card</translation>
    </message>
    <message>
        <source>方案名不能为空或包含 \ / : * ? &quot; &lt; &gt; |</source>
        <translation>The scheme name cannot be empty or contain \ / : * ? &quot; &lt; &gt; |</translation>
    </message>
    <message>
        <source>已存在同名方案</source>
        <translation>A scheme with this name already exists</translation>
    </message>
    <message>
        <source>新建预设</source>
        <translation>New preset</translation>
    </message>
    <message>
        <source>目标文件已存在</source>
        <translation>The target file already exists</translation>
    </message>
    <message>
        <source>新建预设失败</source>
        <translation>Failed to create the preset</translation>
    </message>
    <message>
        <source>请选择一个 .ini 文件</source>
        <translation>Please choose an .ini file</translation>
    </message>
    <message>
        <source>Binary files (*.ini);;All files (*.*)</source>
        <translation>INI files (*.ini);;All files (*.*)</translation>
    </message>
    <message>
        <source>导入配置中</source>
        <translation>Importing configuration</translation>
    </message>
    <message>
        <source>导入文件不是方案格式</source>
        <translation>The file is not a scheme</translation>
    </message>
    <message>
        <source>该方案已经导入</source>
        <translation>This scheme has already been imported</translation>
    </message>
    <message>
        <source>无法创建 ConfigScheme 目录</source>
        <translation>Cannot create the ConfigScheme folder</translation>
    </message>
    <message>
        <source>复制预设文件失败</source>
        <translation>Failed to copy the preset file</translation>
    </message>
    <message>
        <source>导入配置成功</source>
        <translation>Configuration imported</translation>
    </message>
    <message>
        <source>导出配置方案</source>
        <translation>Export scheme</translation>
    </message>
    <message>
        <source>INI 文件 (*.ini);;所有文件 (*.*)</source>
        <translation>INI files (*.ini);;All files (*.*)</translation>
    </message>
    <message>
        <source>导出成功</source>
        <translation>Exported</translation>
    </message>
    <message>
        <source>导出失败</source>
        <translation>Export failed</translation>
    </message>
    <message>
        <source>删除预设</source>
        <translation>Delete preset</translation>
    </message>
    <message>
        <source>确定要删除预设“%1”吗？</source>
        <translation>Delete the preset “%1”?</translation>
    </message>
    <message>
        <source>删除文件失败</source>
        <translation>Failed to delete the file</translation>
    </message>
    <message>
        <source>删除成功</source>
        <translation>Deleted successfully</translation>
    </message>
    <message>
        <source>重命名预设</source>
        <translation>Rename preset</translation>
    </message>
    <message>
        <source>重命名保存失败</source>
        <translation>Failed to save the new name</translation>
    </message>
    <message>
        <source>重命名成功</source>
        <translation>Renamed</translation>
    </message>
    <message>
        <source>另存为预设</source>
        <translation>Save preset as</translation>
    </message>
    <message>
        <source>另存为失败</source>
        <translation>Save as failed</translation>
    </message>
    <message>
        <source>另存为成功</source>
        <translation>Saved as</translation>
    </message>
    <message>
        <source>请先在预设栏选择配置A或配置B</source>
        <translation>Please select configuration A or B in the preset list first</translation>
    </message>
    <message>
        <source>保存到设备失败</source>
        <translation>Failed to save to the device</translation>
    </message>
    <message>
        <source>已保存到设备并同步预设文件</source>
        <translation>Saved to the device and to the preset file</translation>
    </message>
    <message>
        <source>设备保存成功，但预设文件保存失败</source>
        <translation>Saved to the device, but the preset file could not be saved</translation>
    </message>
    <message>
        <source>预设文件保存失败</source>
        <translation>The preset file could not be saved</translation>
    </message>
    <message>
        <source>声卡正在使用的设置不在任何预设中，点击“新建”可保留这些设置</source>
        <translation>The sound card is playing settings that no preset holds; &quot;New&quot; keeps them</translation>
    </message>
    <message>
        <source>加载配置</source>
        <translation>Load configuration</translation>
    </message>
    <message>
        <source>当前设置不在任何预设中，加载“%1”会覆盖这些设置（点击“新建”可先保留）。确定要加载吗？</source>
        <translation>The current settings are not in any preset. Loading &quot;%1&quot; replaces them (&quot;New&quot; keeps them first). Load it?</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>请选择颜色</source>
        <translation>Choose a colour</translation>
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
    <name>RegisterAndLoginWindow</name>
    <message>
        <source>登录&amp;注册</source>
        <translation>Log in &amp; register</translation>
    </message>
    <message>
        <source>聆听每一处细节</source>
        <translation>Hear every detail</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>注册</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>我已阅读并同意</source>
        <translation>I have read and agree to the</translation>
    </message>
    <message>
        <source>&lt;u&gt;用户协议&lt;/u&gt;</source>
        <translation>&lt;u&gt;User Agreement&lt;/u&gt;</translation>
    </message>
    <message>
        <source>&lt;u&gt;隐私协议&lt;/u&gt;</source>
        <translation>&lt;u&gt;Privacy Policy&lt;/u&gt;</translation>
    </message>
    <message>
        <source>忘记密码</source>
        <translation>Forgot password</translation>
    </message>
    <message>
        <source>请输入手机号</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>请输入新密码</source>
        <translation>New password</translation>
    </message>
    <message>
        <source>请输入验证码</source>
        <translation>Verification code</translation>
    </message>
    <message>
        <source>返回登录</source>
        <translation>Back to login</translation>
    </message>
    <message>
        <source>设置新密码</source>
        <translation>Set new password</translation>
    </message>
    <message>
        <source>获取验证码</source>
        <translation>Get code</translation>
    </message>
    <message>
        <source>发送重置验证码失败 : </source>
        <translation>Failed to send the reset code : </translation>
    </message>
    <message>
        <source>发送重置验证码成功，请注意查收</source>
        <translation>Reset code sent, please check your messages</translation>
    </message>
    <message>
        <source>请输入手机号/邮箱</source>
        <translation>Phone number / email</translation>
    </message>
    <message>
        <source>密码登录</source>
        <translation>Password login</translation>
    </message>
    <message>
        <source>发送登录验证码失败 : </source>
        <translation>Failed to send the login code : </translation>
    </message>
    <message>
        <source>发送登录验证码成功，请注意查收</source>
        <translation>Login code sent, please check your messages</translation>
    </message>
    <message>
        <source>请输入密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>发送注册验证码失败 : </source>
        <translation>Failed to send the registration code : </translation>
    </message>
    <message>
        <source>发送注册验证码成功，请注意查收</source>
        <translation>Registration code sent, please check your messages</translation>
    </message>
    <message>
        <source>验证码登录</source>
        <translation>Code login</translation>
    </message>
    <message>
        <source>隐私协议</source>
        <translation>Privacy Policy</translation>
    </message>
    <message>
        <source>用户协议</source>
        <translation>User Agreement</translation>
    </message>
    <message>
        <source>手机号/邮箱账号 不能为空</source>
        <translation>The phone number / email cannot be empty</translation>
    </message>
    <message>
        <source>请输入正确的手机号/邮箱账号</source>
        <translation>Please enter a valid phone number / email</translation>
    </message>
    <message>
        <source>请先阅读并同意 用户协议 隐私协议</source>
        <translation>Please read and agree to the User Agreement and Privacy Policy first</translation>
    </message>
    <message>
        <source>手机号/验证码/密码不能为空</source>
        <translation>Phone number, code and password cannot be empty</translation>
    </message>
    <message>
        <source>请输入正确的手机号或者邮箱账号</source>
        <translation>Please enter a valid phone number or email</translation>
    </message>
    <message>
        <source>登录失败, 错误信息 : </source>
        <translation>Login failed, message : </translation>
    </message>
    <message>
        <source>获取用户信息失败, 错误信息 : </source>
        <translation>Failed to get the user profile, message : </translation>
    </message>
    <message>
        <source>用户注册失败 : </source>
        <translation>Registration failed : </translation>
    </message>
    <message>
        <source>用户注册成功</source>
        <translation>Registered</translation>
    </message>
    <message>
        <source>密码重置中...</source>
        <translation>Resetting password...</translation>
    </message>
    <message>
        <source>重置密码失败,ret:%1</source>
        <translation>Password reset failed, ret:%1</translation>
    </message>
    <message>
        <source>重置密码成功，将转入到登录界面</source>
        <translation>Password reset. Going back to the login page.</translation>
    </message>
    <message>
        <source>请求失败</source>
        <translation>request failed</translation>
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
    <name>SettingsPage</name>
    <message>
        <source>网路线路切换</source>
        <translation>Network route</translation>
    </message>
    <message>
        <source>语言设置</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>主题</source>
        <translation>Theme</translation>
    </message>
    <message>
        <source>关闭主面板</source>
        <translation>Close main panel</translation>
    </message>
    <message>
        <source>反馈与建议</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>网络线路一(默认)</source>
        <translation>Route 1 (default)</translation>
    </message>
    <message>
        <source>网络线路二(线路一无法使用时切换)</source>
        <translation>Route 2 (when route 1 is unavailable)</translation>
    </message>
    <message>
        <source>简体中文(Simplified Chinese)</source>
        <translation>简体中文(Simplified Chinese)</translation>
    </message>
    <message>
        <source>繁体中文(Traditional Chinese)</source>
        <translation>繁体中文(Traditional Chinese)</translation>
    </message>
    <message>
        <source>英文(English)</source>
        <translation>英文(English)</translation>
    </message>
    <message>
        <source>日语(Japanese)</source>
        <translation>日语(Japanese)</translation>
    </message>
    <message>
        <source>语言更改将在重启后生效</source>
        <translation>The language changes after a restart</translation>
    </message>
    <message>
        <source>立即重启</source>
        <translation>Restart now</translation>
    </message>
    <message>
        <source>浅色</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>深色</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>Follow system</translation>
    </message>
    <message>
        <source>最小化到系统托盘</source>
        <translation>Minimise to tray</translation>
    </message>
    <message>
        <source>退出程序</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>检查更新</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <source>进入官网</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>下载中心</source>
        <translation>Downloads</translation>
    </message>
</context>
<context>
    <name>ShellNavigation</name>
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
        <translation>Tactical Awareness</translation>
    </message>
    <message>
        <source>虚拟声道</source>
        <translation>Virtual Surround</translation>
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
        <source>输入</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>混音</source>
        <translation>Mixer</translation>
    </message>
    <message>
        <source>输出</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>个人</source>
        <translation>Personal</translation>
    </message>
    <message>
        <source>当前尚未连接设备</source>
        <translation>No device connected</translation>
    </message>
    <message>
        <source>当前设备不支持音效调节</source>
        <translation>This device does not support EQ tuning</translation>
    </message>
    <message>
        <source>当前设备不支持战术感知</source>
        <translation>This device does not support tactical awareness</translation>
    </message>
    <message>
        <source>当前设备不支持虚拟声道功能</source>
        <translation>This device does not support virtual surround</translation>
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
        <translation>Tactical Awareness</translation>
    </message>
    <message>
        <source>虚拟声道</source>
        <translation>Virtual Surround</translation>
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
    <name>SoundCardConsole</name>
    <message>
        <source>预设1</source>
        <translation>Preset 1</translation>
    </message>
    <message>
        <source>配置A</source>
        <translation>Configuration A</translation>
    </message>
    <message>
        <source>配置B</source>
        <translation>Configuration B</translation>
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
    <name>SoundEffectPages</name>
    <message>
        <source>自定义音效</source>
        <translation>Custom EQ</translation>
    </message>
    <message>
        <source>当前尚未连接设备</source>
        <translation>No device connected</translation>
    </message>
    <message>
        <source>实时应用音效失败</source>
        <translation>Failed to apply the EQ</translation>
    </message>
    <message>
        <source>实时应用音效成功</source>
        <translation>EQ applied</translation>
    </message>
    <message>
        <source>该滤波器超出设备可实现范围，未写入</source>
        <translation>The device cannot realise this filter; it was not written</translation>
    </message>
    <message>
        <source>设备未应答，该设置可能未生效</source>
        <translation>The device did not answer; the setting may not have taken effect</translation>
    </message>
    <message>
        <source>Phone游戏音效</source>
        <translation>Phone Game EQ</translation>
    </message>
    <message>
        <source>PC游戏音效</source>
        <translation>PC Game EQ</translation>
    </message>
    <message>
        <source>Switch游戏音效</source>
        <translation>Switch Game EQ</translation>
    </message>
    <message>
        <source>重置设备音效成功</source>
        <translation>Device EQ reset</translation>
    </message>
    <message>
        <source>重置设备音效失败 %1</source>
        <translation>Failed to reset the device EQ %1</translation>
    </message>
    <message>
        <source>该耳机没有自己的音效列表，未重置</source>
        <translation>This earphone has no sound effect list of its own; nothing was reset</translation>
    </message>
    <message>
        <source>音效保存至设备成功</source>
        <translation>EQ saved to the device</translation>
    </message>
    <message>
        <source>音效保存至设备失败 %1</source>
        <translation>Failed to save the EQ to the device %1</translation>
    </message>
    <message>
        <source>导出频点参数</source>
        <translation>Export band parameters</translation>
    </message>
    <message>
        <source>文本文件 (*.txt);;所有文件 (*)</source>
        <translation>Text files (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>无法写入文件:
%1</source>
        <translation>Cannot write the file:
%1</translation>
    </message>
    <message>
        <source>导出数据成功</source>
        <translation>Data exported</translation>
    </message>
    <message>
        <source>频率设置</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>提示：当前频点[%1]将要设置的Hz值为%2Hz,已经超过可设置范围。
频率设置范围为%3Hz-%4Hz</source>
        <translation>Band [%1] would be set to %2 Hz, which is out of range.
The frequency range is %3 Hz-%4 Hz</translation>
    </message>
    <message>
        <source>增益设置</source>
        <translation>Gain</translation>
    </message>
    <message>
        <source>提示：当前频点[%1]将要设置的Gain值为%2dB,已经超过可设置范围。
Gain设置范围为%3dB~%4dB，小数部分仅保留一位</source>
        <translation>Band [%1] would be set to %2 dB, which is out of range.
The gain range is %3 dB~%4 dB, with one decimal place</translation>
    </message>
    <message>
        <source>Q值设置</source>
        <translation>Q</translation>
    </message>
    <message>
        <source>提示：当前频点[%1]将要设置的Q值为%2,已经超过可设置范围。
Q值设置范围为%3~%4，小数部分仅保留一位。Q值越小，曲线越宽，影响频点范围越大。</source>
        <translation>Band [%1] would be set to Q %2, which is out of range.
The Q range is %3~%4, with one decimal place. The smaller the Q, the wider the curve and the more frequencies it affects.</translation>
    </message>
    <message>
        <source>当前设备不支持音效调节</source>
        <translation>This device does not support EQ tuning</translation>
    </message>
    <message>
        <source>当前设备不支持虚拟声道功能</source>
        <translation>This device does not support virtual surround</translation>
    </message>
</context>
<context>
    <name>StoreNotice</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>本地数据无法读写，设置将不会保存</source>
        <translation>Local data cannot be read or written; settings will not be saved</translation>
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
        <translation>Disconnected</translation>
    </message>
</context>
<context>
    <name>TacticalAwarenessPage</name>
    <message>
        <source>战术搭配</source>
        <translation>Tactic combination</translation>
    </message>
    <message>
        <source>脚步声增强</source>
        <translation>Footstep boost</translation>
    </message>
    <message>
        <source>脚步声方位增强</source>
        <translation>Footstep direction boost</translation>
    </message>
    <message>
        <source>枪声炸耳感弱化</source>
        <translation>Softer gunshots</translation>
    </message>
    <message>
        <source>枪声方位感增强</source>
        <translation>Gunshot direction boost</translation>
    </message>
    <message>
        <source>打击感增强</source>
        <translation>Impact boost</translation>
    </message>
    <message>
        <source>请输入自定义战术名称(最多15字)</source>
        <translation>Custom tactic name (up to 15 characters)</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>战术储备</source>
        <translation>Tactic reserve</translation>
    </message>
    <message>
        <source>未选中任何战术项！</source>
        <translation>No tactic is ticked!</translation>
    </message>
    <message>
        <source>战术感知</source>
        <translation>Tactical Awareness</translation>
    </message>
    <message>
        <source>当前尚未连接设备</source>
        <translation>No device connected</translation>
    </message>
    <message>
        <source>战术储备应用失败</source>
        <translation>Failed to apply the tactics</translation>
    </message>
    <message>
        <source>战术储备应用成功</source>
        <translation>Tactics applied</translation>
    </message>
    <message>
        <source>自定义战术</source>
        <translation>Custom tactic</translation>
    </message>
    <message>
        <source>战术名称不能超过15字</source>
        <translation>The tactic name cannot exceed 15 characters</translation>
    </message>
    <message>
        <source>自定义战术名称不能为空，请先输入</source>
        <translation>The custom tactic name cannot be empty, please enter one first</translation>
    </message>
    <message>
        <source>该战术名称已存在，请修改后重试</source>
        <translation>This tactic name already exists, please change it and try again</translation>
    </message>
    <message>
        <source>保存战术</source>
        <translation>Save tactic</translation>
    </message>
    <message>
        <source>保存战术到云端需先登录才可进行，若需要请点击确认跳转登录界面，不需要则点击取消</source>
        <translation>Please log in to save tactics to the cloud. Click OK to go to the login page, or Cancel if you do not need to.</translation>
    </message>
    <message>
        <source>保存到云端个人战术储备失败</source>
        <translation>Failed to save to your cloud tactic reserve</translation>
    </message>
    <message>
        <source>保存到云端个人战术储备成功</source>
        <translation>Saved to your cloud tactic reserve</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>确定删除该战术储备吗?</source>
        <translation>Delete this tactic reserve?</translation>
    </message>
</context>
<context>
    <name>ThemeController</name>
    <message>
        <source>切换主题中...</source>
        <translation>Switching theme...</translation>
    </message>
    <message>
        <source>主题应用成功</source>
        <translation>Theme applied</translation>
    </message>
    <message>
        <source>主题应用失败</source>
        <translation>Failed to apply the theme</translation>
    </message>
    <message>
        <source>当前已经是浅色主题</source>
        <translation>The light theme is already in use</translation>
    </message>
    <message>
        <source>当前已经是深色主题</source>
        <translation>The dark theme is already in use</translation>
    </message>
    <message>
        <source>当前已经跟随系统主题</source>
        <translation>Already following the system theme</translation>
    </message>
    <message>
        <source>主题应用中...</source>
        <translation>Applying theme...</translation>
    </message>
</context>
<context>
    <name>TwsDevicePage</name>
    <message>
        <source>开启此功能，耳机回盒后重新打开，将记忆APP设置的音量。</source>
        <translation>When on, the earphones keep the volume set in the app after going back into the case.</translation>
    </message>
    <message>
        <source>关闭入耳检测功能，戴上耳机时将不会自动播放音乐，取下耳机时不会自动暂停音乐。</source>
        <translation>When in-ear detection is off, music does not start when you put the earphones on, nor pause when you take them off.</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>通透模式</source>
        <translation>Transparency</translation>
    </message>
    <message>
        <source>降噪模式</source>
        <translation>ANC</translation>
    </message>
    <message>
        <source>左耳电量</source>
        <translation>Left battery</translation>
    </message>
    <message>
        <source>右耳电量</source>
        <translation>Right battery</translation>
    </message>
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
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>自定义按键</source>
        <translation>Custom controls</translation>
    </message>
    <message>
        <source>回盒记忆音量</source>
        <translation>Remember volume in case</translation>
    </message>
    <message>
        <source>入耳检测功能</source>
        <translation>In-ear detection</translation>
    </message>
    <message>
        <source>上一首</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>播放/暂停</source>
        <translation>Play/Pause</translation>
    </message>
    <message>
        <source>下一首</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>音量加</source>
        <translation>Volume up</translation>
    </message>
    <message>
        <source>音量减</source>
        <translation>Volume down</translation>
    </message>
    <message>
        <source>语音助手</source>
        <translation>Voice assistant</translation>
    </message>
    <message>
        <source>关闭噪音管理</source>
        <translation>Noise control off</translation>
    </message>
    <message>
        <source>通透</source>
        <translation>Transparency</translation>
    </message>
    <message>
        <source>允许外部声音</source>
        <translation>Let outside sound in</translation>
    </message>
    <message>
        <source>降噪</source>
        <translation>Noise cancelling</translation>
    </message>
    <message>
        <source>阻隔外部声音</source>
        <translation>Block outside sound</translation>
    </message>
    <message>
        <source>左耳</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>噪声控制</source>
        <translation>Noise control</translation>
    </message>
    <message>
        <source>右耳</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>音量校准</source>
        <translation>Volume calibration</translation>
    </message>
    <message>
        <source>任意耳</source>
        <translation>Either ear</translation>
    </message>
    <message>
        <source>单击</source>
        <translation>Single tap</translation>
    </message>
    <message>
        <source>双击</source>
        <translation>Double tap</translation>
    </message>
    <message>
        <source>三击</source>
        <translation>Triple tap</translation>
    </message>
    <message>
        <source>关闭功能</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>请在左右耳机均连接时设置自定义按键，仅单边连接会导致设置失败。受限于手势操作类别数量，功能大量启用后交互体验可能不佳，请自主选择并启用常用功能以满足日常需求。</source>
        <translation>Set custom controls while both earphones are connected; with only one connected the setting fails. There are only a few gestures, so with many functions enabled the controls may become awkward: choose the ones you use every day.</translation>
    </message>
    <message>
        <source>保存并应用</source>
        <translation>Save and apply</translation>
    </message>
    <message>
        <source>当前音量 : </source>
        <translation>Current volume : </translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
</context>
<context>
    <name>TwsPageControls</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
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
    <name>UpgradeRunControl</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>请先加载一个 .bin 文件</source>
        <translation>Please load a .bin file first</translation>
    </message>
    <message>
        <source>当前尚未连接设备</source>
        <translation>No device connected</translation>
    </message>
    <message>
        <source>固件升级成功</source>
        <translation>Firmware upgraded</translation>
    </message>
    <message>
        <source>固件升级失败</source>
        <translation>Firmware upgrade failed</translation>
    </message>
    <message>
        <source>正在切换到升级状态，请勿断开设备</source>
        <translation>Switching to upgrade mode, please do not disconnect the device</translation>
    </message>
    <message>
        <source>设备未进入升级状态</source>
        <translation>The device did not enter upgrade mode</translation>
    </message>
    <message>
        <source>握手失败</source>
        <translation>Handshake failed</translation>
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
    <message>
        <source>Images (*.png *.jpg *.jpeg *.bmp)</source>
        <translation>Images (*.png *.jpg *.jpeg *.bmp)</translation>
    </message>
</context>
<context>
    <name>VirtualSurroundPage</name>
    <message>
        <source>7.1虚拟环绕声</source>
        <translation>7.1 virtual surround</translation>
    </message>
    <message>
        <source>5.1虚拟环绕声</source>
        <translation>5.1 virtual surround</translation>
    </message>
    <message>
        <source>大空间</source>
        <translation>Large room</translation>
    </message>
    <message>
        <source>一般空间</source>
        <translation>Medium room</translation>
    </message>
    <message>
        <source>小空间</source>
        <translation>Small room</translation>
    </message>
    <message>
        <source>已开启</source>
        <translation>On</translation>
    </message>
    <message>
        <source>未开启</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>虚拟环绕音开启失败</source>
        <translation>Failed to turn on virtual surround</translation>
    </message>
    <message>
        <source>虚拟环绕音开启成功</source>
        <translation>Virtual surround turned on</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>请先选择开启5.1或者7.1虚拟环绕声，鼠标点击 [5.1虚拟环绕声] 或者 [7.1虚拟环绕声] 即可开启。</source>
        <translation>Choose 5.1 or 7.1 virtual surround first: click [5.1 virtual surround] or [7.1 virtual surround] to turn it on.</translation>
    </message>
</context>
<context>
    <name>WaitingDeviceNames</name>
    <message>
        <source>未识别的设备</source>
        <translation>Unidentified device</translation>
    </message>
    <message>
        <source>无法确定该设备的型号，请断开其他待升级的设备后重试</source>
        <translation>The model of this device cannot be identified. Unplug the other devices waiting for an upgrade and try again.</translation>
    </message>
    <message>
        <source>无法确定该设备的型号，请将设备插回升级时所用的USB接口后重试</source>
        <translation>The model of this device cannot be identified. Plug it back into the USB port it was being upgraded in and try again.</translation>
    </message>
    <message>
        <source>设备固件已损坏，请通过官方渠道联系售后客服重新烧录固件。</source>
        <translation>The device firmware is damaged. Please contact after-sales service through the official channels to have it reflashed.</translation>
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
