<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=utf-8">
<meta name="report-title" content="Activity Codes">
<meta name="report-description" content="Each activity code with its values and how many activities carry each value.">
<title>{{project_title}} - Activity Codes</title>
</head>
<body>
<font size="+2"><b>{{project_title}}</b></font><br>
<b>Activity Codes</b><br>
Data date: {{data_date}} &nbsp; Run: {{run_date}}<p>
{{TABLE:x-activity-code-table=}}
</body>
</html>
