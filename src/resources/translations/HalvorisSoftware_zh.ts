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
    <name>AppUpdate</name>
    <message>
        <source>检测到有新版本,%1
更新内容:%2
如要更新请点击「确定」按钮</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>忽略此版本</source>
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
        <source>已是最新版</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在下载新版本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安装程序启动失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检查失败，请稍后重试</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AutoEq</name>
    <message>
        <source>产品曲线和目标曲线不能相同，请重新选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先选择产品曲线</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先选择目标曲线</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据处理中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>计算失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据处理完成</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自定义音效</source>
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
    <name>CardActions</name>
    <message>
        <source>收藏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>收藏功能需先登录才可进行，若需要收藏请点击确认跳转登录界面，不需要则点击取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>执行失败,error:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音效收藏成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消音效收藏成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 失败, 失败信息: </source>
        <translation type="unfinished"></translation>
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
    <name>CloudAccount</name>
    <message>
        <source>登录成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>登录失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>个人</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>退出登录成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信息更新成功</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CodeCountdown</name>
    <message>
        <source>%1秒后重新获取</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommunityEqLists</name>
    <message>
        <source>音效配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查看个人音效配置需先登录才可进行，若需要请点击确认跳转登录界面，不需要则点击取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>搜索内容不能为空</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CurvePickers</name>
    <message>
        <source>产品曲线和目标曲线不能相同，请重新选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载曲线数据中...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载曲线数据失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据处理完成</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上传曲线</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未选择文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上传曲线数据中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上传曲线数据失败，失败原因:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上传曲线数据成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除失败或超时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除失败:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除成功</source>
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
    <name>DacDevicePage</name>
    <message>
        <source>DRE优化功能需升级固件后使用。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>431xx芯片内置了动态范围增强功能（DRE），该功能主要用于拓宽动态范围，但是会导致多音测试时失真劣化。<byte value="xd"/>
HALVORIS针对该问题进行了调教，DRE优化开启后保证了较低输出电平时的动态范围，解决了多音测试时失真劣化问题。</source>
        <translation type="unfinished"></translation>
    </message>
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
    <message>
        <source>声道平衡</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前音量</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>采样率</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>麦克风音量增益</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>声音设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择音效后，可实时预览播放效果；点击「保存并应用」，所选音效将立即覆盖原有设置并生效。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存并应用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增益</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>滤波器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DAC输出模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>灯光</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>官方预设</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DAC DRE优化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点击查看DRE功能说明</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增益选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>低增益 2Vrms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高增益 4Vrms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>滤波器选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>低延迟快速陡降</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>带相位补偿快速陡降</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>低延迟慢速缓降</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>带相位补偿慢速缓降</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NOS非过采样滤波器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DAC输出模式选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>灯光选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开启</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>麦克风音量增益选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>官方预设选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自然音效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>均衡音效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>流行音效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>乐器增强</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DacPageControls</name>
    <message>
        <source>设置增益模式成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置增益模式失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置滤波器类型成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置滤波器类型失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置DAC输出模式成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置DAC输出模式失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前尚未连接设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前设备不支持音效调节</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开启灯光成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭灯光成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开启灯光失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭灯光失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>官方配置 - </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置官方预设成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置DRE成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置DRE失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前未选择任何官方音效项，请先点击选择再进行保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音效保存至设备成功</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DacStatusDisplay</name>
    <message>
        <source>未播放音乐</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>低延迟快速陡降</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>带相位补偿快速陡降</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>低延迟慢速缓降</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>带相位补偿慢速缓降</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NOS非过采样滤波器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未知</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>低增益 2Vrms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高增益 4Vrms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开启</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceEqMatcher</name>
    <message>
        <source>自定义音效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无详细描述</source>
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
    <name>DevicePages</name>
    <message>
        <source>官方配置 - </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前尚未连接设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检测到蓝牙设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>断开</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>插入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>移除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检测到设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>插入并连接成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前设备固件为初始版本，为体验完整功能请前往固件升级界面升级设备固件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>拔出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Steadfast特调预设</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EffectCaption</name>
    <message>
        <source>当前使用 : </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EqEditorColumn</name>
    <message>
        <source>预设音效|</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>收藏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>投稿</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>产品曲线|</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HALVORIS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>My Curve</source>
        <translation>我的曲线</translation>
    </message>
    <message>
        <source>目标曲线|</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Popular</source>
        <translation>热门</translation>
    </message>
    <message>
        <source>Auto EQ</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EqItemConversion</name>
    <message>
        <source>官方配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音效社区</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音效收藏</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EqListView</name>
    <message>
        <source>没有相关内容</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EqMatchRules</name>
    <message>
        <source>默认音效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自然音效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>均衡音效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>流行音效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>乐器增强</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Steadfast特调预设</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>还原音效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>人声增强</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标准音效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone游戏音效 - </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PC游戏音效 - </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch游戏音效 - </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>战术感知</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>官方配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音效社区</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>游戏音效 - </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音效收藏</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EqSubmission</name>
    <message>
        <source>投稿</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>投稿功能需先登录才可进行，若需要投稿请点击确认跳转登录界面，不需要则点击取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前尚未连接设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>投稿失败 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>投稿成功</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FavoriteEqList</name>
    <message>
        <source>收藏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>收藏功能需先登录才可进行，若需要收藏请点击确认跳转登录界面，不需要则点击取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音效配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查看个人音效收藏需先登录才可进行，若需要请点击确认跳转登录界面，不需要则点击取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前尚未连接设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>收藏自定义音效配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加音效收藏失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加音效收藏成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消音效收藏失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消音效收藏成功</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FeedbackForm</name>
    <message>
        <source>请输入反馈信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提交</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>反馈信息不能超过300字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>温馨提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提交反馈建议需先登录个人账号，若需要请点击确认跳转登录界面，不需要则点击取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作正在进行中，请勿频繁操作</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>反馈已提交</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上传图片失败, result msg : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择附件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图片 (*.png *.jpg *.jpeg *.bmp);;视频 (*.mp4 *.avi *.mov *.mkv)</source>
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
    <name>FirmwarePages</name>
    <message>
        <source>有新固件版本(V%1),如要更新请点击上方「固件OTA升级」按钮进行更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有新固件版本(V%1),固件更新内容:%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>如要更新请点击上方「固件OTA升级」按钮进行更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取设备固件版本失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>目前已是最新版本，无需更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前设备处于待升级状态，请点击「固件OTA升级」按钮进行升级</source>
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
    <name>FirmwareUpgradeFlow</name>
    <message>
        <source>握手失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取设备信息失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前尚未连接设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查询失败，请检查当前网络状况</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>目前已是最新版本，无需更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备固件已损坏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备固件已损坏，请通过官方渠道联系售后客服重新烧录固件。
海外用户请通过官网或购买渠道联系售后服务。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取设备固件版本失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取最新固件版本失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有新固件版本(V%1),如要更新请点击「确定」按钮</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有新固件版本(V%1),固件更新内容:%2,如要更新请点击「确定」按钮</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>升级工具未在以下目录中找到 : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件已损坏！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件升级失败</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FirmwareUpgradePage</name>
    <message>
        <source>固件升级</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件升级过程中请勿拔出设备或者断开连接，以免固件升级失败。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件OTA升级</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检查更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前版本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最新版本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>载入本地固件升级</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GameEqPages</name>
    <message>
        <source>没有相关内容</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加载数据中...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载曲线数据失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据加载完成</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GameEqRules</name>
    <message>
        <source>Phone游戏音效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PC游戏音效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch游戏音效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>游戏音效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无详细描述</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HomePage</name>
    <message>
        <source>同轴圈铁 | 双单元协同
入耳式HiFi耳机</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>便携式解码器
双解码双运放芯片</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KRD5架构单动圈旗舰
HIFI入耳式耳机</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KRD5架构单动圈
入耳式HIFI监听耳机</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开放式双动圈旗舰
入耳式HI-FI耳机</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TELRUNE-第五代KRD旗舰动圈单元
12+N种声音TELRUNE 个性化听音体验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TELRUNE联名版</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「Steadfast」特邀联名限定版
第五代KRD旗舰动圈单元</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KRD4 ULTRA 单动圈技术
4档声音调节</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>迷宫单动圈入耳式耳机</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>双重后腔单动圈耳机</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>便携式解码耳放
双解码芯片</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>低延迟快速陡降</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>带相位补偿快速陡降</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>低延迟慢速缓降</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>带相位补偿慢速缓降</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NOS非过采样滤波器</source>
        <translation type="unfinished"></translation>
    </message>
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
    <message>
        <source>设置滤波器类型失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置滤波器类型成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前滤波器</source>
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
    <name>ImageViewer</name>
    <message>
        <source>Failed to load image.</source>
        <translation>图片加载失败。</translation>
    </message>
    <message>
        <source>Network error: </source>
        <translation>网络错误: </translation>
    </message>
</context>
<context>
    <name>LibraryColumn</name>
    <message>
        <source>官方</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>精选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>游戏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>我的</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>收藏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入精选音效名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按下载量</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按收藏数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>所有</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>待审核</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未过审</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>其他</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加载 Phone 游戏音效内容失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加载 PC 游戏音效内容失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加载 Switch 游戏音效内容失败</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>显示面板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>退出</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PeqBandPanel</name>
    <message>
        <source>Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Freq(Hz)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gain(dB)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quality</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProductSelector</name>
    <message>
        <source>请选择设备</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>自定义音效收藏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点击查看功能说明</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>采样率</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>缓冲区大小</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安全模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>硬件版本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件版本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>序列号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>温度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LCD屏亮度调节</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RGB亮度调节</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RGB颜色修改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RGB闪烁方式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>呼吸</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>常亮</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>息屏/自动休眠时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从不</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动返回主界面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>否</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主题</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>深色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>浅色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加载配置A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加载配置B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1输入配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2输入配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3输入配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4输入配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OTG输入配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>切换输入通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1+2输出配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3+4输出配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>耳机输出配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SPDIF输出配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OTG输出配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>切换输出通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>返回上一级</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>返回主界面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按键A功能</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>耳机输出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按键B功能</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入通道切换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>浏览...</translation>
    </message>
    <message>
        <source>固件更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>预设</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入配置方案</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新建</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择一个 .bin 文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Binary files (*.bin);;All files (*.*)</source>
        <translation>二进制文件 (*.bin);;所有文件 (*.*)</translation>
    </message>
    <message>
        <source>声卡设备未连接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加载预设配置中...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加载预设配置成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>部分设置未能写入声卡</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>方案名不能为空或包含 \ / : * ? &quot; &lt; &gt; |</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已存在同名方案</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新建预设</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>目标文件已存在</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新建预设失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择一个 .ini 文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Binary files (*.ini);;All files (*.*)</source>
        <translation>INI 文件 (*.ini);;所有文件 (*.*)</translation>
    </message>
    <message>
        <source>导入配置中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入文件不是方案格式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该方案已经导入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法创建 ConfigScheme 目录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复制预设文件失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入配置成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出配置方案</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INI 文件 (*.ini);;所有文件 (*.*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除预设</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定要删除预设“%1”吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除文件失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重命名预设</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重命名保存失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重命名成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>另存为预设</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>另存为失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>另存为成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先在预设栏选择配置A或配置B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存到设备失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已保存到设备并同步预设文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备保存成功，但预设文件保存失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>预设文件保存失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>声卡正在使用的设置不在任何预设中，点击“新建”可保留这些设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加载配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前设置不在任何预设中，加载“%1”会覆盖这些设置（点击“新建”可先保留）。确定要加载吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重命名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>另存为</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择颜色</source>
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
    <name>RegisterAndLoginWindow</name>
    <message>
        <source>登录&amp;注册</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>聆听每一处细节</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>登录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>注册</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>我已阅读并同意</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;u&gt;用户协议&lt;/u&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;u&gt;隐私协议&lt;/u&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>忘记密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入手机号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入新密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入验证码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>返回登录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置新密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取验证码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送重置验证码失败 : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送重置验证码成功，请注意查收</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入手机号/邮箱</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>密码登录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送登录验证码失败 : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送登录验证码成功，请注意查收</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送注册验证码失败 : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送注册验证码成功，请注意查收</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>验证码登录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>隐私协议</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户协议</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>手机号/邮箱账号 不能为空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入正确的手机号/邮箱账号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先阅读并同意 用户协议 隐私协议</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>手机号/验证码/密码不能为空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入正确的手机号或者邮箱账号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>登录失败, 错误信息 : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取用户信息失败, 错误信息 : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户注册失败 : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户注册成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>密码重置中...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重置密码失败,ret:%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重置密码成功，将转入到登录界面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请求失败</source>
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
    <name>SettingsPage</name>
    <message>
        <source>网路线路切换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>语言设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主题</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭主面板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>反馈与建议</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关于</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网络线路一(默认)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网络线路二(线路一无法使用时切换)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>简体中文(Simplified Chinese)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>繁体中文(Traditional Chinese)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>英文(English)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日语(Japanese)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>语言更改将在重启后生效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>立即重启</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>浅色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>深色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最小化到系统托盘</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>退出程序</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检查更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>进入官网</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载中心</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShellNavigation</name>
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
        <source>输入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>混音</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>个人</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前尚未连接设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前设备不支持音效调节</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前设备不支持战术感知</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前设备不支持虚拟声道功能</source>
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
    <name>SoundCardConsole</name>
    <message>
        <source>预设1</source>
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
    <name>SoundEffectPages</name>
    <message>
        <source>自定义音效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前尚未连接设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>实时应用音效失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>实时应用音效成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该滤波器超出设备可实现范围，未写入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备未应答，该设置可能未生效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone游戏音效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PC游戏音效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch游戏音效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重置设备音效成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重置设备音效失败 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该耳机没有自己的音效列表，未重置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音效保存至设备成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音效保存至设备失败 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出频点参数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文本文件 (*.txt);;所有文件 (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写入文件:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出数据成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>频率设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示：当前频点[%1]将要设置的Hz值为%2Hz,已经超过可设置范围。
频率设置范围为%3Hz-%4Hz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增益设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示：当前频点[%1]将要设置的Gain值为%2dB,已经超过可设置范围。
Gain设置范围为%3dB~%4dB，小数部分仅保留一位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Q值设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示：当前频点[%1]将要设置的Q值为%2,已经超过可设置范围。
Q值设置范围为%3~%4，小数部分仅保留一位。Q值越小，曲线越宽，影响频点范围越大。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前设备不支持音效调节</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前设备不支持虚拟声道功能</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StoreNotice</name>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本地数据无法读写，设置将不会保存</source>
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
    <name>TacticalAwarenessPage</name>
    <message>
        <source>战术搭配</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>脚步声增强</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>脚步声方位增强</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>枪声炸耳感弱化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>枪声方位感增强</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打击感增强</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入自定义战术名称(最多15字)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>应用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>战术储备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未选中任何战术项！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>战术感知</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前尚未连接设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>战术储备应用失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>战术储备应用成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自定义战术</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>战术名称不能超过15字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自定义战术名称不能为空，请先输入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该战术名称已存在，请修改后重试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存战术</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存战术到云端需先登录才可进行，若需要请点击确认跳转登录界面，不需要则点击取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存到云端个人战术储备失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存到云端个人战术储备成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定删除该战术储备吗?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ThemeController</name>
    <message>
        <source>切换主题中...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主题应用成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主题应用失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前已经是浅色主题</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前已经是深色主题</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前已经跟随系统主题</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主题应用中...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TwsDevicePage</name>
    <message>
        <source>开启此功能，耳机回盒后重新打开，将记忆APP设置的音量。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭入耳检测功能，戴上耳机时将不会自动播放音乐，取下耳机时不会自动暂停音乐。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通透模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>降噪模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左耳电量</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右耳电量</source>
        <translation type="unfinished"></translation>
    </message>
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
    <message>
        <source>名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自定义按键</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回盒记忆音量</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>入耳检测功能</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上一首</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>播放/暂停</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下一首</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音量加</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音量减</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>语音助手</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭噪音管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通透</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>允许外部声音</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>降噪</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>阻隔外部声音</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左耳</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>噪声控制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右耳</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音量校准</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>任意耳</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单击</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>双击</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>三击</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭功能</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请在左右耳机均连接时设置自定义按键，仅单边连接会导致设置失败。受限于手势操作类别数量，功能大量启用后交互体验可能不佳，请自主选择并启用常用功能以满足日常需求。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存并应用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前音量 : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未知</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TwsPageControls</name>
    <message>
        <source>提示</source>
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
    <name>UpgradeRunControl</name>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先加载一个 .bin 文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前尚未连接设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件升级成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件升级失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在切换到升级状态，请勿断开设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备未进入升级状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>握手失败</source>
        <translation type="unfinished"></translation>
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
    <message>
        <source>Images (*.png *.jpg *.jpeg *.bmp)</source>
        <translation>图片 (*.png *.jpg *.jpeg *.bmp)</translation>
    </message>
</context>
<context>
    <name>VirtualSurroundPage</name>
    <message>
        <source>7.1虚拟环绕声</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5.1虚拟环绕声</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>大空间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>一般空间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>小空间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已开启</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未开启</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>虚拟环绕音开启失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>虚拟环绕音开启成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先选择开启5.1或者7.1虚拟环绕声，鼠标点击 [5.1虚拟环绕声] 或者 [7.1虚拟环绕声] 即可开启。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WaitingDeviceNames</name>
    <message>
        <source>未识别的设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法确定该设备的型号，请断开其他待升级的设备后重试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法确定该设备的型号，请将设备插回升级时所用的USB接口后重试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备固件已损坏，请通过官方渠道联系售后客服重新烧录固件。</source>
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
