<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AccessRefusal</name>
    <message>
        <source>无法写入文件夹“%1”</source>
        <translation>Cannot write to the folder “%1”</translation>
    </message>
    <message>
        <source>无法读取文件夹“%1”</source>
        <translation>Cannot read the folder “%1”</translation>
    </message>
    <message>
        <source>无法读取文件“%1”</source>
        <translation>Cannot read the file “%1”</translation>
    </message>
</context>
<context>
    <name>AutoOpenFolderCheckBox</name>
    <message>
        <source>解压完成后自动打开文件夹</source>
        <translation>Open the folder after extracting</translation>
    </message>
</context>
<context>
    <name>CompressOptions</name>
    <message>
        <source>快速压缩</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>最小体积</source>
        <translation>Smallest</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>压缩格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>压缩级别</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>分卷大小</source>
        <translation>Volume size</translation>
    </message>
    <message>
        <source>设置密码</source>
        <translation>Set password</translation>
    </message>
    <message>
        <source>已设置密码</source>
        <translation>Password set</translation>
    </message>
    <message>
        <source>请选择正确路径</source>
        <translation>Please choose a valid path</translation>
    </message>
    <message>
        <source>请正确填写压缩包名</source>
        <translation>Please enter a valid archive name</translation>
    </message>
    <message>
        <source>该压缩格式不支持</source>
        <translation>This archive format is not supported</translation>
    </message>
</context>
<context>
    <name>CompressViewController</name>
    <message>
        <source>立即压缩</source>
        <translation>Compress now</translation>
    </message>
    <message>
        <source>智能压缩，速度快体积小，轻巧便捷</source>
        <translation>Smart compression: fast, small and light</translation>
    </message>
    <message>
        <source>压缩到：</source>
        <translation>Save to:</translation>
    </message>
    <message>
        <source>压缩方式：</source>
        <translation>Method:</translation>
    </message>
    <message>
        <source>压缩格式：</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>压缩级别：</source>
        <translation>Level:</translation>
    </message>
    <message>
        <source>分卷大小：</source>
        <translation>Volume size:</translation>
    </message>
    <message>
        <source>未选择需要压缩的文件</source>
        <translation>No files selected for compression</translation>
    </message>
    <message>
        <source>请勿导入重名文件</source>
        <translation>Files with the same name cannot be added</translation>
    </message>
</context>
<context>
    <name>CreateCompressDialog</name>
    <message>
        <source>压缩选项</source>
        <translation>Compression options</translation>
    </message>
</context>
<context>
    <name>CreateCompressView</name>
    <message>
        <source>更改目录</source>
        <translation>Change folder</translation>
    </message>
    <message>
        <source>立即压缩</source>
        <translation>Compress now</translation>
    </message>
    <message>
        <source>压缩到：</source>
        <translation>Save to:</translation>
    </message>
    <message>
        <source>压缩方式：</source>
        <translation>Method:</translation>
    </message>
    <message>
        <source>压缩格式：</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>压缩级别：</source>
        <translation>Level:</translation>
    </message>
    <message>
        <source>分卷大小：</source>
        <translation>Volume size:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CreateDecompressDialog</name>
    <message>
        <source>解压文件</source>
        <translation>Extract</translation>
    </message>
</context>
<context>
    <name>CreateDecompressView</name>
    <message>
        <source>浏览…</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>立即解压</source>
        <translation>Extract now</translation>
    </message>
    <message>
        <source>解压到：</source>
        <translation>Extract to:</translation>
    </message>
    <message>
        <source>解压到</source>
        <translation>Extract to</translation>
    </message>
    <message>
        <source>选择解压到的文件夹</source>
        <translation>Choose the folder to extract to</translation>
    </message>
    <message>
        <source>请填入正确路径</source>
        <translation>Please enter a valid path</translation>
    </message>
</context>
<context>
    <name>DecompressViewController</name>
    <message>
        <source>立即解压</source>
        <translation>Extract now</translation>
    </message>
    <message>
        <source>一键高速解压，71种压缩格式支持</source>
        <translation>Fast one-click extraction, 71 archive formats</translation>
    </message>
    <message>
        <source>解压到：</source>
        <translation>Extract to:</translation>
    </message>
    <message>
        <source>解压到</source>
        <translation>Extract to</translation>
    </message>
    <message>
        <source>此界面应导入压缩文件</source>
        <translation>Only archives can be added here</translation>
    </message>
    <message>
        <source>请填入正确路径</source>
        <translation>Please enter a valid path</translation>
    </message>
    <message>
        <source>未选择待解压的文件</source>
        <translation>No archive is selected for extraction</translation>
    </message>
</context>
<context>
    <name>CliProgress</name>
    <message>
        <source>失败</source>
        <translation>failed</translation>
    </message>
</context>
<context>
    <name>CliReport</name>
    <message>
        <source>%1：警告：无法读取“%2”，已跳过：%3</source>
        <translation>%1: warning: “%2” could not be read and was left out: %3</translation>
    </message>
    <message>
        <source>%1：“%2”：%3</source>
        <translation>%1: “%2”: %3</translation>
    </message>
    <message>
        <source>%1：正常</source>
        <translation>%1: OK</translation>
    </message>
    <message>
        <source>%1：测试未通过：%2</source>
        <translation>%1: test failed: %2</translation>
    </message>
    <message>
        <source>%1：是文件夹，不是压缩包</source>
        <translation>%1: is a folder, not an archive</translation>
    </message>
    <message>
        <source>%1：错误：%2</source>
        <translation>%1: error: %2</translation>
    </message>
    <message>
        <source>%1：警告：%2</source>
        <translation>%1: warning: %2</translation>
    </message>
    <message>
        <source>%1：压缩失败：“%2”：%3</source>
        <translation>%1: compression failed: “%2”: %3</translation>
    </message>
    <message>
        <source>%1：压缩失败：%2</source>
        <translation>%1: compression failed: %2</translation>
    </message>
    <message>
        <source>%1：解压缩失败：%2</source>
        <translation>%1: extraction failed: %2</translation>
    </message>
    <message>
        <source>%1：没有“%2”这一项，什么也没有解压</source>
        <translation>%1: there is no entry “%2”; nothing was extracted</translation>
    </message>
    <message>
        <source>%1：第一行是空的，不接受空密码</source>
        <translation>%1: the first line is empty; an empty password is refused</translation>
    </message>
    <message>
        <source>%1：需要密码，但没有终端可以询问；请用 --password-file 提供</source>
        <translation>%1: a password is needed and there is no terminal to ask on; give it with --password-file</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>“%1”的密码：</source>
        <translation>Password for %1: </translation>
    </message>
    <message>
        <source>密码错误，请重新输入“%1”的密码：</source>
        <translation>Wrong password. Password for %1 again: </translation>
    </message>
</context>
<context>
    <name>ECompressArchive</name>
    <message>
        <source>压缩速度</source>
        <translation>Compression speed</translation>
    </message>
    <message>
        <source>剩余时间</source>
        <translation>Time left</translation>
    </message>
    <message>
        <source>不分卷</source>
        <translation>No split</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1：%2 KB/s</source>
        <translation>%1: %2 KB/s</translation>
    </message>
    <message>
        <source>%1：%2 MB/s</source>
        <translation>%1: %2 MB/s</translation>
    </message>
</context>
<context>
    <name>EExtractArchive</name>
    <message>
        <source>速度</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>剩余时间</source>
        <translation>Time left</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1：%2 KB/s</source>
        <translation>%1: %2 KB/s</translation>
    </message>
    <message>
        <source>%1：%2 MB/s</source>
        <translation>%1: %2 MB/s</translation>
    </message>
</context>
<context>
    <name>FailureMessage</name>
    <message>
        <source>%1：“%2”</source>
        <translation>%1: “%2”</translation>
    </message>
    <message>
        <source>“%1”：%2</source>
        <translation>“%1”: %2</translation>
    </message>
    <message>
        <source>出错的文件：%1</source>
        <translation>File: %1</translation>
    </message>
    <message>
        <source>压缩</source>
        <translation>Compression</translation>
    </message>
    <message>
        <source>解压缩</source>
        <translation>Extraction</translation>
    </message>
    <message>
        <source>压缩失败</source>
        <translation>Compression failed</translation>
    </message>
    <message>
        <source>解压缩失败</source>
        <translation>Extraction failed</translation>
    </message>
</context>
<context>
    <name>FailureText</name>
    <message>
        <source>密码错误</source>
        <translation>Wrong password</translation>
    </message>
    <message>
        <source>压缩包已损坏</source>
        <translation>The archive is damaged</translation>
    </message>
    <message>
        <source>磁盘空间不足</source>
        <translation>Not enough disk space</translation>
    </message>
    <message>
        <source>没有访问权限</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>The file does not exist</translation>
    </message>
    <message>
        <source>符号链接循环</source>
        <translation>The symbolic links form a loop</translation>
    </message>
    <message>
        <source>不支持的压缩方法</source>
        <translation>Unsupported compression method</translation>
    </message>
    <message>
        <source>不支持这种加密方式，无法解压</source>
        <translation>This kind of encryption is not supported</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>原因不明</source>
        <translation>Cause unknown</translation>
    </message>
    <message>
        <source>文件头已损坏</source>
        <translation>The headers are damaged</translation>
    </message>
    <message>
        <source>压缩包意外结束</source>
        <translation>Unexpected end of archive</translation>
    </message>
    <message>
        <source>压缩包结尾之后还有数据</source>
        <translation>There is data after the end of the archive</translation>
    </message>
    <message>
        <source>压缩包的开头缺失</source>
        <translation>The start of the archive is missing</translation>
    </message>
    <message>
        <source>无法确认压缩包的开头</source>
        <translation>The start of the archive cannot be confirmed</translation>
    </message>
    <message>
        <source>不支持的功能</source>
        <translation>Unsupported feature</translation>
    </message>
    <message>
        <source>数据错误</source>
        <translation>Data error</translation>
    </message>
</context>
<context>
    <name>FeedbackViewController</name>
    <message>
        <source>提交</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>请描述您遇到的问题或建议</source>
        <translation>Describe the problem you met or your suggestion</translation>
    </message>
    <message>
        <source>QQ</source>
        <translation>QQ</translation>
    </message>
    <message>
        <source>手机号</source>
        <translation>phone number</translation>
    </message>
    <message>
        <source>邮箱</source>
        <translation>email address</translation>
    </message>
    <message>
        <source>微信</source>
        <translation>WeChat ID</translation>
    </message>
    <message>
        <source>反馈内容</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>联系方式</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>请输入您的%1</source>
        <translation>Enter your %1</translation>
    </message>
    <message>
        <source>请输入反馈内容</source>
        <translation>Please enter your feedback</translation>
    </message>
    <message>
        <source>请留下联系方式</source>
        <translation>Please leave a way to contact you</translation>
    </message>
    <message>
        <source>反馈未发送</source>
        <translation>Feedback not sent</translation>
    </message>
    <message>
        <source>“发送使用统计”已关闭，反馈也不会发送。可在设置中心的基本设置中打开它。</source>
        <translation>"Send usage statistics" is off, so feedback is not sent either. You can turn it on under General in the settings.</translation>
    </message>
    <message>
        <source>本机没有配置反馈的收集地址。</source>
        <translation>No collection address for feedback is configured on this computer.</translation>
    </message>
    <message>
        <source>已提交，稍候客服将与您联系</source>
        <translation>Sent. Our support team will contact you soon</translation>
    </message>
</context>
<context>
    <name>FileManagerActions</name>
    <message>
        <source>添加到“%1”</source>
        <translation>Add to “%1”</translation>
    </message>
    <message>
        <source>用 Qorvex 打开</source>
        <translation>Open with Qorvex</translation>
    </message>
    <message>
        <source>解压到...</source>
        <translation>Extract to...</translation>
    </message>
    <message>
        <source>解压到当前文件夹</source>
        <translation>Extract to current folder</translation>
    </message>
    <message>
        <source>添加到压缩文件...</source>
        <translation>Add to archive...</translation>
    </message>
    <message>
        <source>添加到同名 zip 压缩文件</source>
        <translation>Add to a zip of the same name</translation>
    </message>
</context>
<context>
    <name>FileTableCellView</name>
    <message>
        <source>移除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>选中 %1</source>
        <translation>Include %1</translation>
    </message>
    <message>
        <source>移除 %1</source>
        <translation>Remove %1</translation>
    </message>
</context>
<context>
    <name>GatheringViewController</name>
    <message>
        <source>待处理文件</source>
        <translation>Files to process</translation>
    </message>
    <message>
        <source>拖动文件到这里，或点击右上角的“添加文件”</source>
        <translation>Drag files here, or click “Add files” at the top right</translation>
    </message>
    <message>
        <source>更改目录</source>
        <translation>Change folder</translation>
    </message>
    <message>
        <source>打开文件夹</source>
        <translation>Open folder</translation>
    </message>
</context>
<context>
    <name>HomeSettingViewController</name>
    <message>
        <source>隐私</source>
        <translation>Privacy</translation>
    </message>
    <message>
        <source>将 Qorvex 设为默认解压软件</source>
        <translation>Make Qorvex the default archive manager</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>关联以下格式：</source>
        <translation>Open these formats with Qorvex:</translation>
    </message>
    <message>
        <source>解压</source>
        <translation>Extraction</translation>
    </message>
    <message>
        <source>文件关联</source>
        <translation>File associations</translation>
    </message>
</context>
<context>
    <name>HomeViewController</name>
    <message>
        <source>高速压缩，智能解压，拖动文件到对应功能即可</source>
        <translation>Fast compression, smart extraction: drag files onto the task you want</translation>
    </message>
    <message>
        <source>添加压缩包</source>
        <translation>Create an archive</translation>
    </message>
    <message>
        <source>高速智能压缩，支持Zip、7z、TAR等多种格式</source>
        <translation>Fast, smart compression to Zip, 7z, TAR and more</translation>
    </message>
    <message>
        <source>立即压缩</source>
        <translation>Compress now</translation>
    </message>
    <message>
        <source>点击打开或者拖动文件到这里压缩</source>
        <translation>Click to choose files, or drag them here to compress</translation>
    </message>
    <message>
        <source>压缩包解压</source>
        <translation>Extract archives</translation>
    </message>
    <message>
        <source>一键智能高速解压，超50种格式支持</source>
        <translation>Fast one-click extraction of more than 50 formats</translation>
    </message>
    <message>
        <source>一键解压</source>
        <translation>Extract</translation>
    </message>
    <message>
        <source>点击打开或者拖动文件到这里解压</source>
        <translation>Click to choose archives, or drag them here to extract</translation>
    </message>
    <message>
        <source>文件预览管理</source>
        <translation>Preview and manage files</translation>
    </message>
    <message>
        <source>快速预览压缩包，便捷管理文件</source>
        <translation>Look inside archives and manage files with ease</translation>
    </message>
    <message>
        <source>开始管理</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>点击开始管理任意文件或压缩包</source>
        <translation>Click to manage any file or archive</translation>
    </message>
    <message>
        <source>图片压缩</source>
        <translation>Compress pictures</translation>
    </message>
    <message>
        <source>多种方式自由压缩，多格式支持</source>
        <translation>Many ways to compress, many formats</translation>
    </message>
    <message>
        <source>敬请期待</source>
        <translation>Coming soon</translation>
    </message>
    <message>
        <source>此界面应导入压缩文件</source>
        <translation>Only archives can be added here</translation>
    </message>
</context>
<context>
    <name>LeftSettingViewController</name>
    <message>
        <source>基本设置</source>
        <translation>General</translation>
    </message>
    <message>
        <source>右键设置</source>
        <translation>Context menu</translation>
    </message>
    <message>
        <source>反馈建议</source>
        <translation>Feedback</translation>
    </message>
</context>
<context>
    <name>LeftViewController</name>
    <message>
        <source>快速入口</source>
        <translation>Quick start</translation>
    </message>
    <message>
        <source>压缩文件</source>
        <translation>Compress</translation>
    </message>
    <message>
        <source>解压文件</source>
        <translation>Extract</translation>
    </message>
    <message>
        <source>文件管理</source>
        <translation>File manager</translation>
    </message>
    <message>
        <source>图片压缩</source>
        <translation>Compress pictures</translation>
    </message>
</context>
<context>
    <name>NetworkManager</name>
    <message>
        <source>服务器异常</source>
        <translation>The server is not available.</translation>
    </message>
</context>
<context>
    <name>OCUtil</name>
    <message>
        <source>仅存储</source>
        <translation>Store only</translation>
    </message>
    <message>
        <source>极速</source>
        <translation>Fastest</translation>
    </message>
    <message>
        <source>快速</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>标准</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>较好</source>
        <translation>Good</translation>
    </message>
    <message>
        <source>极限</source>
        <translation>Ultra</translation>
    </message>
    <message>
        <source>不分卷</source>
        <translation>No split</translation>
    </message>
    <message>
        <source>512KB-附件 小</source>
        <translation>512KB - small attachment</translation>
    </message>
    <message>
        <source>1MB-附件 中</source>
        <translation>1MB - medium attachment</translation>
    </message>
    <message>
        <source>2MB-附件 大</source>
        <translation>2MB - large attachment</translation>
    </message>
    <message>
        <source>25MB-附件 邮件</source>
        <translation>25MB - email attachment</translation>
    </message>
    <message>
        <source>100MB-网盘</source>
        <translation>100MB - cloud drive</translation>
    </message>
    <message>
        <source>700MB-CD刻录</source>
        <translation>700MB - CD</translation>
    </message>
    <message>
        <source>4.38GB-DVD刻录</source>
        <translation>4.38GB - DVD</translation>
    </message>
    <message>
        <source>7.96GB-双层DVD</source>
        <translation>7.96GB - dual-layer DVD</translation>
    </message>
    <message>
        <source>版本：</source>
        <translation>Version: </translation>
    </message>
</context>
<context>
    <name>OpenRequest</name>
    <message>
        <source>找不到要处理的文件清单
%1</source>
        <translation>The list of files to process was not found
%1</translation>
    </message>
    <message>
        <source>无法读取要处理的文件清单
%1</source>
        <translation>The list of files to process cannot be read
%1</translation>
    </message>
    <message>
        <source>文件清单中没有目标位置</source>
        <translation>The list of files names no destination</translation>
    </message>
    <message>
        <source>文件清单中没有要处理的文件</source>
        <translation>The list of files names nothing to process</translation>
    </message>
    <message>
        <source>文件不存在：%1</source>
        <translation>The file does not exist: %1</translation>
    </message>
</context>
<context>
    <name>PasswordDialog</name>
    <message>
        <source>设置密码</source>
        <translation>Set a password</translation>
    </message>
</context>
<context>
    <name>PasswordExtractDialog</name>
    <message>
        <source>压缩包“%1”设置了密码
请输入密码继续</source>
        <translation>The archive “%1” is protected by a password.
Enter the password to continue.</translation>
    </message>
    <message>
        <source>压缩包“%1”的密码错误
请重新输入密码</source>
        <translation>The password for the archive “%1” is wrong.
Enter the password again.</translation>
    </message>
</context>
<context>
    <name>PasswordExtractView</name>
    <message>
        <source>请输入密码</source>
        <translation>Enter the password</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
</context>
<context>
    <name>PasswordField</name>
    <message>
        <source>隐藏密码</source>
        <translation>Hide the password</translation>
    </message>
    <message>
        <source>显示密码</source>
        <translation>Show the password</translation>
    </message>
</context>
<context>
    <name>PasswordView</name>
    <message>
        <source>设置密码</source>
        <translation>Set a password</translation>
    </message>
    <message>
        <source>请输入密码</source>
        <translation>Enter the password</translation>
    </message>
    <message>
        <source>请再次输入密码</source>
        <translation>Enter the password again</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>密码不一致</source>
        <translation>The two passwords are not the same</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>加密文件名</source>
        <translation>Encrypt file names</translation>
    </message>
    <message>
        <source>不输入密码就无法查看压缩包里的文件名</source>
        <translation>The names of the files in the archive cannot be seen without the password</translation>
    </message>
    <message>
        <source>确认密码</source>
        <translation>Confirm password</translation>
    </message>
</context>
<context>
    <name>PictureCompressViewController</name>
    <message>
        <source>多种方式自由压缩，支持多种格式</source>
        <translation>Compress pictures in many ways, in many formats</translation>
    </message>
</context>
<context>
    <name>ProgressDialog</name>
    <message>
        <source>自动重命名</source>
        <translation>Rename automatically</translation>
    </message>
    <message>
        <source>全部替换</source>
        <translation>Replace all</translation>
    </message>
    <message>
        <source>全部跳过</source>
        <translation>Skip all</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>正在生成压缩文件</source>
        <translation>Creating the archive</translation>
    </message>
    <message>
        <source>正在压缩文件…</source>
        <translation>Compressing files…</translation>
    </message>
    <message>
        <source>正在解压压缩包</source>
        <translation>Extracting the archive</translation>
    </message>
    <message>
        <source>正在解压文件…</source>
        <translation>Extracting files…</translation>
    </message>
    <message>
        <source>以下文件已经存在，请选择操作</source>
        <translation>This file already exists. What should be done?</translation>
    </message>
    <message>
        <source>压缩完成，但有警告</source>
        <translation>Compressed, with warnings</translation>
    </message>
    <message>
        <source>以下文件无法读取，压缩包中没有它们。</source>
        <translation>These files could not be read and are not in the archive.</translation>
    </message>
    <message>
        <source>解压完成，但有问题</source>
        <translation>Extracted, with problems</translation>
    </message>
    <message>
        <source>停止压缩？</source>
        <translation>Stop compressing?</translation>
    </message>
    <message>
        <source>停止解压缩？</source>
        <translation>Stop extracting?</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Continue</translation>
    </message>
</context>
<context>
    <name>OutcomeReport</name>
    <message>
        <source>压缩包“%1”：%2</source>
        <translation>Archive “%1”: %2</translation>
    </message>
    <message>
        <source>压缩包有问题</source>
        <translation>The archive has problems</translation>
    </message>
    <message>
        <source>出错的文件：%1 个</source>
        <translation>Files that failed: %1</translation>
    </message>
    <message>
        <source>无法读取、未放进压缩包的文件：%1 个</source>
        <translation>Files left out, unreadable: %1</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>SuccessNotification</name>
    <message>
        <source>压缩完成：“%1”</source>
        <translation>Compressed: “%1”</translation>
    </message>
    <message>
        <source>压缩包已保存为 %1</source>
        <translation>The archive was saved as %1</translation>
    </message>
    <message>
        <source>解压完成：“%1”</source>
        <translation>Extracted: “%1”</translation>
    </message>
    <message>
        <source>文件已解压到 %1</source>
        <translation>The files were extracted to %1</translation>
    </message>
    <message>
        <source>打开文件夹</source>
        <translation>Open folder</translation>
    </message>
</context>
<context>
    <name>ProgressView</name>
    <message>
        <source>出错的项目</source>
        <translation>Items that went wrong</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>进度</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>已暂停</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>正在等待另一个窗口中的问题</source>
        <translation>Waiting for a question in another window</translation>
    </message>
    <message>
        <source>%1 → %2</source>
        <translation>%1 → %2</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>继续此操作</source>
        <translation>Resume the operation</translation>
    </message>
    <message>
        <source>暂停此操作</source>
        <translation>Pause the operation</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>取消此操作</source>
        <translation>Cancel the operation</translation>
    </message>
</context>
<context>
    <name>QorAboutDialog</name>
    <message>
        <source>用户协议</source>
        <translation>User agreement</translation>
    </message>
    <message>
        <source>隐私政策</source>
        <translation>Privacy policy</translation>
    </message>
    <message>
        <source>关于我们</source>
        <translation>About Qorvex</translation>
    </message>
</context>
<context>
    <name>QorAlert</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>QorPreview</name>
    <message>
        <source>文件预览</source>
        <translation>File preview</translation>
    </message>
    <message>
        <source>无法预览此文件的内容</source>
        <translation>The content of this file cannot be previewed</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>项目数</source>
        <translation>Items</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>修改时间</source>
        <translation>Modified</translation>
    </message>
    <message>
        <source>压缩包内路径</source>
        <translation>Path in the archive</translation>
    </message>
</context>
<context>
    <name>ExistingArchiveQuestion</name>
    <message>
        <source>“%1”已存在</source>
        <translation>“%1” already exists</translation>
    </message>
    <message>
        <source>替换它，还是保留两者并为新压缩包另取名称？</source>
        <translation>Replace it, or keep both and give the new archive another name?</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>保留两者</source>
        <translation>Keep Both</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FileManagerViewController</name>
    <message>
        <source>开启预览</source>
        <translation>Show preview</translation>
    </message>
    <message>
        <source>关闭预览</source>
        <translation>Hide preview</translation>
    </message>
    <message>
        <source>打开预览失败</source>
        <translation>Could not open the preview</translation>
    </message>
    <message>
        <source>快速预览压缩包和文件内容，一键压缩/解压</source>
        <translation>Preview archives and files; compress or extract in one click</translation>
    </message>
    <message>
        <source>拖动文件或压缩包到这里，或点击右上角的“添加文件”</source>
        <translation>Drag files or archives here, or click “Add files” at the top right</translation>
    </message>
    <message>
        <source>文件列表</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>路径</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>选择其他文件…</source>
        <translation>Choose another file…</translation>
    </message>
    <message>
        <source>正在读取压缩包…</source>
        <translation>Reading the archive…</translation>
    </message>
    <message>
        <source>压缩</source>
        <translation>Compress</translation>
    </message>
    <message>
        <source>解压</source>
        <translation>Extract</translation>
    </message>
    <message>
        <source>请勿导入重名文件</source>
        <translation>A file with this name is already listed</translation>
    </message>
    <message>
        <source>未选中待压缩文件</source>
        <translation>No files selected to compress</translation>
    </message>
    <message>
        <source>选择的文件已经是压缩文件，请选择其它文件</source>
        <translation>The selection is already inside an archive; please choose other files</translation>
    </message>
    <message>
        <source>未选择需要压缩的文件</source>
        <translation>No files chosen to compress</translation>
    </message>
    <message>
        <source>未选择待解压的文件</source>
        <translation>No archive selected to extract</translation>
    </message>
    <message>
        <source>选择的文件不是压缩文件，请选择其它文件</source>
        <translation>The selected file is not an archive; please choose other files</translation>
    </message>
</context>
<context>
    <name>QorFileData</name>
    <message>
        <source>文件夹</source>
        <translation>Folder</translation>
    </message>
</context>
<context>
    <name>QorOutlineModel</name>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>修改时间</source>
        <translation>Modified</translation>
    </message>
</context>
<context>
    <name>RightClickSettingViewController</name>
    <message>
        <source>在文件管理器的右键菜单中显示：</source>
        <translation>Show in the file manager's context menu:</translation>
    </message>
</context>
<context>
    <name>SandBoxPanel</name>
    <message>
        <source>允许</source>
        <translation>Allow</translation>
    </message>
    <message>
        <source>Qor解压缩需要访问该目录，点击“允许”继续</source>
        <translation>Qorvex needs access to this folder. Click “Allow” to continue.</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>选择文件或文件夹</source>
        <translation>Choose Files or Folders</translation>
    </message>
    <message>
        <source>选择文件夹</source>
        <translation>Choose a Folder</translation>
    </message>
</context>
<context>
    <name>SetDefaultAppDialog</name>
    <message>
        <source>默认解压软件</source>
        <translation>Default archive manager</translation>
    </message>
</context>
<context>
    <name>SetDefaultAppView</name>
    <message>
        <source>设为默认</source>
        <translation>Make default</translation>
    </message>
    <message>
        <source>以后再说</source>
        <translation>Not now</translation>
    </message>
    <message>
        <source>不再提醒</source>
        <translation>Don’t remind me again</translation>
    </message>
    <message>
        <source>将 Qorvex 设为默认解压软件？</source>
        <translation>Make Qorvex your default archive manager?</translation>
    </message>
    <message>
        <source>Qorvex 还不是 7z、rar 和 zip 文件的默认打开方式。设为默认后，双击压缩文件即可用 Qorvex 打开。</source>
        <translation>Qorvex is not yet the default application for 7z, rar and zip files. Make it the default, and a double-click on an archive opens it in Qorvex.</translation>
    </message>
</context>
<context>
    <name>SettingWindowController</name>
    <message>
        <source>设置中心</source>
        <translation>Settings</translation>
    </message>
</context>
<context>
    <name>TitleViewController</name>
    <message>
        <source>添加文件</source>
        <translation>Add files</translation>
    </message>
    <message>
        <source>更多</source>
        <translation>More</translation>
    </message>
    <message>
        <source>设置中心</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>关于我们</source>
        <translation>About Qorvex</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>UnpackData</name>
    <message>
        <source>服务器异常</source>
        <translation>The server is not available.</translation>
    </message>
    <message>
        <source>服务器返回数据异常</source>
        <translation>The server returned invalid data.</translation>
    </message>
</context>
<context>
    <name>UsageStatisticsCheckBox</name>
    <message>
        <source>发送使用统计</source>
        <translation>Send usage statistics</translation>
    </message>
    <message>
        <source>关闭后不再发送任何使用报告，反馈也无法提交</source>
        <translation>When off, no usage report is sent and feedback cannot be sent</translation>
    </message>
</context>
</TS>
